#pragma once

#include <QProcess>
#include <QStringList>
#include <string>

// Runs a program and returns its standard output; status gets the exit code (-1 when it
// could not be started).
inline std::string RunProgram(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        if (status)
            *status = -1;
        return {};
    }
    if (status)
        *status = process.exitCode();
    return (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
}

// True when qpdf finds no syntax or stream errors; message gets its report.
inline bool QpdfCheck(const std::string& path, std::string* message = nullptr)
{
    int status = 0;
    const std::string out = RunProgram("qpdf", {"--check", QString::fromStdString(path)}, &status);
    if (message)
        *message = out;
    return status == 0 && out.find("No syntax or stream encoding errors") != std::string::npos;
}

inline std::string PdfText(const std::string& path)
{
    return RunProgram("pdftotext", {"-enc", "UTF-8", QString::fromStdString(path), "-"});
}
