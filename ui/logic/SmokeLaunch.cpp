/*
 * Turns a text value into a timer length and builds a throwaway account; neither function keeps
 * state between calls.
 */
#include "ui/logic/SmokeLaunch.h"

#include <QUuid>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int defaultTimeoutSeconds = 120;
constexpr int tokenLifetimeSeconds = 3600;

} // namespace

int SmokeLaunch::timeoutMs(const QByteArray &seconds)
{
    bool isNumber = false;
    // Blanks around the number are trimmed first, so " 45 " gives 45000, while "1.5" fails to
    // parse and gives 120000. The largest value taken is 2147483.
    const int value = seconds.trimmed().toInt(&isNumber);
    // Larger values would overflow the milliseconds of a timer.
    const bool usable = isNumber && value >= 1 && value <= std::numeric_limits<int>::max() / 1000;
    return (usable ? value : defaultTimeoutSeconds) * 1000;
}

Account SmokeLaunch::offlineTestAccount()
{
    Account account;
    account.uuid = QUuid::createUuid().toString(QUuid::Id128);
    account.name = u"HalvoranTest"_s;
    account.accessToken = u"offline"_s;
    account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(tokenLifetimeSeconds);
    return account;
}
