#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

// The strip of the new-instance page's three steps, "1 Source > 2 Version > 3 Name & icon":
// the step shown is a pill, the ones behind it are bright and the ones ahead dimmed, as is a
// Version step the source skipped. The looks are the theme's, by the labels' "look" property.
// GUI thread.
class NewInstanceStepStrip : public QWidget
{
public:
    explicit NewInstanceStepStrip(QWidget *parent);

    // Marks step as the one shown, for source.
    void mark(int step, const QString &source);

    const QList<QLabel *> &labels() const { return m_labels; }

private:
    QList<QLabel *> m_labels;
};
