/*
 * Builds the device name and the browser address for a web account sign-in, from plain values and
 * without any request.
 */
#include "services/DeviceSignInPage.h"

#include "platform/Platform.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxEmailLength = 200;

} // namespace

QString deviceSignInLabel()
{
    switch (Platform::os()) {
    case Platform::Os::Windows:
        return u"Halvoran Launcher (Windows)"_s;
    case Platform::Os::MacOs:
        return u"Halvoran Launcher (Mac)"_s;
    case Platform::Os::Linux:
        // Linux shares the final return; without a default case a compiler can warn about an
        // unhandled Os value.
        break;
    }
    return u"Halvoran Launcher (Linux)"_s;
}

QString verifyPageWithProvider(const QString &verifyUrl, const QString &provider,
                               const QString &email)
{
    QString page = verifyUrl;
    if (provider != "discord"_L1 && provider != "email"_L1)
        return page;
    // An address that already has a query is extended with "&", so its own parameters stay intact.
    page += (page.contains(u'?') ? u"&via="_s : u"?via="_s) + provider;
    QString address = email.trimmed().left(maxEmailLength);
    // A cut through a surrogate pair would send a broken character.
    if (!address.isEmpty() && address.back().isHighSurrogate())
        address.chop(1);
    // With "discord" an e-mail address is ignored even when given.
    if (provider == "email"_L1 && !address.isEmpty())
        page += u"&email="_s + QString::fromLatin1(QUrl::toPercentEncoding(address));
    return page;
}
