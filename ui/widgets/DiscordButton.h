#pragma once

#include <QToolButton>

// The window's 36 px Discord tool button with a status dot: green while linked, amber while a
// link request is under way (which wins). The owner sets the flags and repaints. GUI thread.
class DiscordButton : public QToolButton
{
public:
    explicit DiscordButton(QWidget *parent = nullptr);
    ~DiscordButton() override;

    bool linked = false;
    bool pending = false;

protected:
    void paintEvent(QPaintEvent *event) override;
};
