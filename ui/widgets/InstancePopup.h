#pragma once

#include "ui/widgets/PopupFrame.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

namespace Pages {

// One row of the instance switcher.
struct InstanceEntry {
    QString id;       // handed to onPick
    QString name;     // title and accessible name; shown as plain text
    QString subtitle; // the version label, or that the instance is copied on first Play
    bool current = false;   // drawn selected with a check badge
    bool supported = false; // enabled and pickable; otherwise greyed without a click action
    bool main = false;      // the main instance, always first
    bool pending = false;   // still in the previous launcher's folder; not read by the pop-up
    QPixmap icon;           // 36 px at ratio 2; a badge stands in when null
};

// The instance switcher under the Play button's chevron: a row per instance and an "Open instance
// folder" row. A click closes the pop-up before it calls the owner. GUI thread only.
class InstancePopup : public PopupFrame
{
public:
    explicit InstancePopup(QWidget *parent);
    ~InstancePopup() override;

    // Rebuilds the rows; the old ones are deleted on the next pass of the event loop.
    void setEntries(const QList<InstanceEntry> &entries);

    std::function<void(const QString &)> onPick;
    std::function<void()> onOpenFolder;
};

} // namespace Pages
