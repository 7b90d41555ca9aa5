/*
 * Turns values from the wallet and the store into text fit for a picture's file name or for the
 * event log.
 */
#include "selftest/WalletSyncFiles.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Keeps a reason the store sends from making a name too long for the file system.
constexpr qsizetype longestReason = 40;

// Only ASCII counts, so an accented letter becomes a dash too.
bool keptInName(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
           || c == u'-' || c == u'_' || c == u'.';
}

QString reasonForName(const QString &why)
{
    if (why.isEmpty())
        return u"snapshot"_s;
    // Replacing is one for one, so the cut length holds.
    QString reason = why.left(longestReason);
    for (QChar &c : reason) {
        if (!keptInName(c))
            c = u'-';
    }
    return reason;
}

} // namespace

namespace WalletSyncFiles {

QString walletShotName(int number, const QString &why, int coins)
{
    // Number 4, reason "shop buy" and 120 coins give "L04-wallet-shop-buy-120.png"; a number from
    // 100 on keeps all its digits.
    return u"L%1-wallet-%2-%3.png"_s.arg(QString::number(number).rightJustified(2, u'0'),
                                         reasonForName(why), QString::number(coins));
}

QString verifyAddressForLog(const QString &verifyUrl)
{
    return QUrl(verifyUrl, QUrl::TolerantMode)
        .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

} // namespace WalletSyncFiles
