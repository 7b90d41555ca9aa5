#pragma once

#include <QString>
#include <QStringList>

// Removes secrets from a line before it is shown or stored: every known token, then anything
// that looks like one (a value after a token key word, a signed web token). Each becomes
// "<redacted>". Pure; any thread.
QString redactSecretsIn(const QString &line, const QStringList &knownSecrets);
