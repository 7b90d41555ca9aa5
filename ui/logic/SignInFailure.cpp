#include "ui/logic/SignInFailure.h"

#include "ui/logic/StatusRules.h"
#include "ui/logic/WindowText.h"

using namespace Qt::StringLiterals;

QString signInFailureText(const QString &error)
{
    if (error.isEmpty())
        return windowText("Sign-in cancelled");
    if (!statusTextClearsStatus(error) && !toastNeedsGenericText(error))
        return error;
    // A reply came, so the service is reachable but failed; without one the connection did.
    if (error.contains("server replied"_L1))
        return windowText(
            "Microsoft sign-in failed: the sign-in service had a problem. Try again in a "
            "moment.");
    return windowText("Microsoft sign-in failed: couldn't reach the sign-in service. Check your "
                      "connection and try again.");
}
