#pragma once

#include "TestEnvironment.h"

#include <QString>

class HomeWindow;
class QTextDocument;

// A private data folder and services routed to a loopback address for the window under test.
// Mock mode keeps the window's own start-up requests (mod set, accounts) quiet unless a test
// asks for the real start-up.
class WindowFixture
{
public:
    explicit WindowFixture(const QString &servicesBase = QStringLiteral("http://127.0.0.1:9"),
                           bool mock = true);

    TestEnvironment environment;
};

// The console's lines as plain text.
QStringList consoleLines(const QTextDocument *document);
