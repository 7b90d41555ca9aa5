/*
 * Tells whether a Minecraft token is still usable, counting it as expired a minute early.
 */
#include "core/Account.h"

namespace {

constexpr int expiryMarginSeconds = 60;

} // namespace

bool Account::hasValidMinecraftToken() const
{
    return !accessToken.isEmpty() && accessTokenExpiry.isValid()
           && QDateTime::currentDateTimeUtc() < accessTokenExpiry.addSecs(-expiryMarginSeconds);
}
