#pragma once

#include "core/Account.h"
#include "core/InstanceRecord.h"

#include <QString>

// The one launch attempt that may be under way: the instance and the account as they were when
// Play was pressed. Every stage of the attempt reads this snapshot, so a selection or account
// change cannot reach a half-prepared game; such changes are refused while it lasts. GUI thread.
class LaunchAttempt
{
public:
    // Takes the snapshot; false (and nothing changes) while another attempt is under way.
    bool begin(const Instances::Info &instance, const Account &account);
    // The attempt is over, whatever its outcome.
    void end();

    bool active() const { return m_active; }
    // The instance's id during an attempt, else empty.
    QString instanceId() const { return m_active ? m_instance.id : QString(); }
    const Instances::Info &instance() const { return m_instance; }
    const Account &account() const { return m_account; }

    // The attempt's own steps move it on: the refreshed session, the copied instance.
    void replaceAccount(const Account &account);
    void replaceInstance(const Instances::Info &instance);

    // Why picking the instance id is refused now, empty when it is allowed. Picking the
    // instance being launched again is allowed.
    QString selectionRefusal(const QString &id) const;
    // Why changing the current account is refused now, empty when it is allowed.
    QString accountChangeRefusal() const;

private:
    bool m_active = false;
    Instances::Info m_instance;
    Account m_account;
};
