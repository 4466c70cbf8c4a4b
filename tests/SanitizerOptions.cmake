# Read by CTest in the sanitizer build (FLIMO_SANITIZE): the first finding of AddressSanitizer or
# UndefinedBehaviorSanitizer ends the program with an error, so that it fails its test. Options
# already in the environment come after these and win.
set(ENV{ASAN_OPTIONS} "halt_on_error=1:detect_leaks=1:$ENV{ASAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
