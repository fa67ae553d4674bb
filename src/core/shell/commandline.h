#pragma once

#include <QString>
#include <QStringList>

// What a start asks for on its command line: tavrolin [ADDRESS|FILE]...
struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Error
    };
    Action action = Action::Run;
    // Addresses and file paths, as given, in order.
    QStringList addresses;
    // For Error: a short line that names the fault.
    QString error;
};

// `arguments` holds the program name first, as argv does.
CommandLine ParseCommandLine(const QStringList& arguments);
QString CommandLineHelp();
// "Tavrolin 1.0.1".
QString CommandLineVersion();

// Turns one argument into the address a document window opens: an existing
// file, or a name that can only be a file (it starts with ./ or ../, ends
// like a page or document such as .htm or .pdf, or holds a separator after
// no host name), becomes an absolute path from `workingDir`, so that a
// missing file is reported as one; anything else (a web address, a host
// name, a file: address, an absolute path, text that is no address at all)
// is left for the web view to judge.
QString AddressFromArgument(const QString& argument, const QString& workingDir);
