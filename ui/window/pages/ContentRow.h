#pragma once

#include "content/ContentEntry.h"
#include "ui/widgets/HoverRow.h"

#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QString>

#include <functional>

// One file of the content tab's list: its icon (Modrinth's picture when known, else the kind's
// tile), title and version, Update when Modrinth has a newer version, the switch that enables
// or disables it, and Remove. A disabled file is dimmed; while the game runs, while the file is
// on its way into the trash, or while the instance is still in the previous launcher's folder,
// nothing can be changed. The row only
// shows and asks: its actions are the tab's. GUI thread.
class ContentRow : public HoverRow
{
public:
    // What a row shows.
    struct Look {
        ContentEntry entry;
        QJsonObject meta;   // Modrinth's facts about the file; empty when unknown
        QJsonObject update; // the newer version; empty when none
        QString title;
        bool pending = false; // the instance is still in the previous launcher's folder
        bool running = false; // its game runs or is starting
        bool removing = false; // the file is on its way into the trash
        QString gameDir;
    };

    // What the row's buttons ask of the tab.
    struct Actions {
        std::function<void(const QString &url, std::function<void(const QImage &)> done)> loadImage;
        std::function<void(const QString &path, const QJsonObject &version)> update;
        std::function<void(const QString &path, bool on)> setEnabled;
        std::function<void(const QString &path, const QString &gameDir)> remove;
    };

    // Which of its controls a row's button is, for the focus to find its like in a new list.
    enum class Control { None, Update, Switch, Remove };

    static constexpr int height = 60;

    // placeholder: the kind's tile, already dimmed for a disabled file.
    ContentRow(const Look &look, const QPixmap &placeholder, const Actions &actions,
               QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    // The control of that kind, null when the row has none.
    QWidget *control(Control kind) const;
    // Which control widget is, None for any other widget.
    Control controlKind(const QWidget *widget) const;

    // A disabled file's picture at half opacity (a label's pixmap takes none from a style sheet).
    static QPixmap halfFaded(const QPixmap &picture, bool fade);

private:
    QString m_path;
    QWidget *m_update = nullptr;
    QWidget *m_switch = nullptr;
    QWidget *m_remove = nullptr;
};
