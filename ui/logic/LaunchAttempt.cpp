/*
 * Holds the snapshot of one launch attempt and refuses what would disturb it. begin fills the
 * snapshot, the replace methods update it, and end clears it; m_active decides what each of them
 * may do.
 */
#include "ui/logic/LaunchAttempt.h"

#include <QCoreApplication>

bool LaunchAttempt::begin(const Instances::Info &instance, const Account &account)
{
    if (m_active)
        return false;
    m_active = true;
    m_instance = instance;
    m_account = account;
    return true;
}

void LaunchAttempt::end()
{
    // Dropping both copies leaves no account data behind between attempts.
    m_active = false;
    m_instance = {};
    m_account = {};
}

void LaunchAttempt::replaceAccount(const Account &account)
{
    // A result arriving once the attempt is over must not refill the cleared snapshot.
    if (m_active)
        m_account = account;
}

void LaunchAttempt::replaceInstance(const Instances::Info &instance)
{
    if (m_active)
        m_instance = instance;
}

QString LaunchAttempt::selectionRefusal(const QString &id) const
{
    if (!m_active || id == m_instance.id)
        return {};
    return QCoreApplication::translate("HomeWindow",
                                       "A game is still starting. Pick another instance in a "
                                       "moment.");
}

QString LaunchAttempt::accountChangeRefusal() const
{
    if (!m_active)
        return {};
    return QCoreApplication::translate("HomeWindow",
                                       "A game is still starting. Switch accounts in a moment.");
}
