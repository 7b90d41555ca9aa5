#pragma once

#include "ui/widgets/Overlay.h"

#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The in-window sheet for signing in to, or creating, the Halvoran account: an overlay over its
// parent (the window's central widget) with a centred, scrolling card. It signs in
// nobody itself: the buttons call the callbacks, and the owner writes progress into the message
// box. Hidden by its close button, Escape or a click outside the card. Texts are translated under
// "QObject". GUI thread only.
class HalvoranAccountSheet : public Overlay
{
public:
    explicit HalvoranAccountSheet(QWidget *parent);
    ~HalvoranAccountSheet() override;

    std::function<void()> onGoogle;
    std::function<void()> onDiscord;
    std::function<void(const QString &)> onEmail; // the trimmed address, when it looks valid

    QScrollArea *scrollArea = nullptr;
    QFrame *card = nullptr;
    QLabel *logoLabel = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *subtitleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QLabel *footerLabel = nullptr;
    QPushButton *googleButton = nullptr;
    QPushButton *discordButton = nullptr;
    QPushButton *emailButton = nullptr;
    QPushButton *closeButton = nullptr;
    QLineEdit *emailEdit = nullptr;
    QWidget *messageBox = nullptr;

    // Sign-up (true) or sign-in texts; hides the message box. The buttons work alike in both.
    void setMode(bool signUp);
    // Shows the rich text in the message box (also an empty one).
    void setMessage(const QString &html);
    // Sizes the card to its content and the scroll area to what the sheet leaves free.
    void fitToWindow();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCard();
    void addEmailField(QVBoxLayout *layout);
    void providerPressed(const std::function<void()> &callback, const QString &notice);
    void emailPressed();
};

