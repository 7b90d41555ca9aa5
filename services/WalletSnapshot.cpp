#include "services/WalletSnapshot.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QStringList stringsOf(const QJsonValue &value)
{
    QStringList strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        strings.append(element.toString());
    return strings;
}

// Only a whole number that fits an int counts; 12.5, "12" or 1e12 read as 0.
int integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

// The difference of two counts from outside, held to the int range: the ends of the range
// must not wrap into a change of the opposite sign.
int boundedDifference(int from, int to)
{
    const qint64 difference = qint64(to) - qint64(from);
    return int(std::clamp<qint64>(difference, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

WalletSnapshot WalletSnapshot::fromJson(const QJsonObject &wallet, int previousCoins)
{
    WalletSnapshot snapshot;
    snapshot.valid = true;
    const QJsonObject account = wallet.value("account"_L1).toObject();
    snapshot.name = account.value("name"_L1).toString();
    const QString picture = account.value("picture"_L1).toString();
    if (picture.startsWith("https://"_L1))
        snapshot.picture = picture;
    snapshot.via = stringsOf(account.value("via"_L1));
    snapshot.coins = integerOf(wallet.value("coins"_L1));
    const QJsonObject plus = wallet.value("plus"_L1).toObject();
    snapshot.plusActive = plus.value("active"_L1).toBool();
    snapshot.plan = plus.value("plan"_L1).toString();
    snapshot.owned = stringsOf(wallet.value("owned"_L1));
    snapshot.why = wallet.value("why"_L1).toString();
    snapshot.coinsDelta = boundedDifference(previousCoins, snapshot.coins);
    return snapshot;
}
