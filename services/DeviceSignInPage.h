#pragma once

#include <QString>

// The pieces of a web-account device sign-in that the launcher adds itself.

// "Halvoran Launcher (Windows)", "(Mac)" or "(Linux)": how the store lists this device.
QString deviceSignInLabel();

// The store's verification page with the provider the player chose: "discord" and "email" add
// a via parameter (anything else adds nothing); "email" with an address also adds it, trimmed,
// cut to 200 characters and percent-encoded.
QString verifyPageWithProvider(const QString &verifyUrl, const QString &provider,
                               const QString &email);
