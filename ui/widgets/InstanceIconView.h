#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// An instance icon of fixed size that is drawn the first time it is painted, so a list of
// hundreds of instances pays only for the icons that come into view, and again when the
// instance's own picture has been decoded. GUI thread only.
class InstanceIconView : public QWidget
{
    Q_OBJECT

public:
    // A resolved icon key, the instance's display name and its folder (read for "file" only).
    InstanceIconView(const QString &iconKey, const QString &instanceName,
                     const QString &instanceFolder, int size, QWidget *parent = nullptr);
    ~InstanceIconView() override;

    bool isRendered() const { return !m_pixmap.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconKey;
    QString m_name;
    QString m_folder;
    QPixmap m_pixmap; // null until painted
};
