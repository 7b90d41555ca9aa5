#pragma once

#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

// A "halvoranCard" frame headed by the title as a section label; its layout (margins 16/14,
// spacing 8) goes to layoutOut for the caller to fill. Owned by parent. GUI thread.
QFrame *makeSectionCard(const QString &title, QWidget *parent, QVBoxLayout **layoutOut);
