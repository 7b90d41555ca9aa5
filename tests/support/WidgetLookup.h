#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// Finding a widget's parts by what the player sees on them. Header only: the widget tests link
// the toolkit's widgets, the test kit does not.

// The first push button below parent whose text is text, or null.
inline QPushButton *buttonWithText(const QWidget &parent, const QString &text)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The texts of the labels below parent that show any, in the order the labels were made.
inline QStringList labelTexts(const QWidget &parent)
{
    QStringList texts;
    for (const QLabel *label : parent.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}
