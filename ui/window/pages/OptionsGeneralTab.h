#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

// The General tab of the instance options: the name field and the grid of icons. Nothing is
// written here; Save reads the typed name and the chosen key. The main instance's name and icon
// are fixed, so both are disabled for it. GUI thread.
class OptionsGeneralTab : public QWidget
{
public:
    OptionsGeneralTab(const Instances::Info &instance, QWidget *parent);

    QString typedName() const;
    QString iconKey() const { return m_iconKey; }

    // Runs with the key after an icon was picked.
    std::function<void(const QString &iconKey)> onIconPicked;

private:
    void pickIcon(const QString &key);

    QLineEdit *m_name;
    QList<QPushButton *> m_iconButtons; // in the order of instanceIconKeys
    QString m_iconKey;
};
