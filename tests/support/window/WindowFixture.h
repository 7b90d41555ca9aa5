#pragma once

#include "TestEnvironment.h"

#include <QString>
#include <QStringList>

class HomeWindow;
class QTextDocument;
struct Account;

// The window tests' kit: a private world for the window under test and the instances it plays
// with. Failures of the instance makers end the test run, since nothing after them could mean
// anything.

// A private data folder with freshly loaded settings, and services routed to a loopback
// address. Mock mode keeps the window's own start-up requests (mod set, accounts) quiet unless a
// test asks for the real start-up; the default address answers nothing.
class WindowFixture
{
public:
    struct Options {
        QString servicesBase = QStringLiteral("http://127.0.0.1:9");
        bool mock = true;
    };

    WindowFixture();
    explicit WindowFixture(const Options &options);

    TestEnvironment environment;
};

// Signs the window in as the first of accounts, the others listed beside it, through the account
// store as a sign-in leaves it.
void signInAs(HomeWindow &window, const QList<Account> &accounts);

// A run that stands in for a live game of the instance; the window owns it from here.
void addStandInRun(HomeWindow &window, const QString &instanceId);

// The console's lines as plain text.
QStringList consoleLines(const QTextDocument *document);

// Creates an own Fabric 1.20.1 instance named name in the data folder and returns its id.
QString makeOwnInstance(const QString &name, const QString &loaderVersion = QString());

// Writes a previous launcher's folder at folder: its main instance, the Fabric 1.20.1 instance
// "Pack" (named "Old Pack", with a world) and the Forge instance "Forged". Returns the path of
// "Pack"'s old folder.
QString makeOldLauncherFolder(const QString &folder);
