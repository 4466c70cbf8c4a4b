/*
 * Names the message numbers of the options dialogs, so that their code can pass them to LoadText
 * or UniMessageBoxId by name.
 */
#pragma once

// Interface texts of the options dialogs.
inline constexpr int kTextPasswordsDiffer = 254;
inline constexpr int kTextWrongPassword = 259;
inline constexpr int kTextReleaseConfirmed = 261;
inline constexpr int kTextReleaseNotStored = 61200;
inline constexpr int kTextPasswordWait = 61201;
inline constexpr int kTextLanguageAtNextStart = 61202;
inline constexpr int kTextPasswordNotStored = 61203;
inline constexpr int kTextLanguageHint = 61204;
