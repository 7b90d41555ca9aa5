#pragma once

#include <QString>

// Names and texts of the files the wallet sync self-test writes for its driver. Pure functions.
namespace WalletSyncFiles {

// "L<nn>-wallet-<why>-<coins>.png": the number with two digits, the update's reason made safe
// for a file name (letters, digits, "-", "_" and "." kept, anything else a "-", at most 40
// characters), or "snapshot" when the reason is empty.
QString walletShotName(int number, const QString &why, int coins);

// The verification address as the event log shows it: without its query and fragment, which
// carry the sign-in provider and the player's e-mail address.
QString verifyAddressForLog(const QString &verifyUrl);

} // namespace WalletSyncFiles
