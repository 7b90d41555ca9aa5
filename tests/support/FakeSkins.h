#pragma once

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QUrl>

class FakeServer;

// Skin images on a FakeServer below "/textures/": each added image is served as the bytes
// given, so a test can compare the cached file with them.
class FakeSkins
{
public:
    explicit FakeSkins(FakeServer &server);

    // Serves bytes as "/textures/<name>" and returns its address.
    QUrl add(const QString &name, const QByteArray &bytes);

    // A skin-like image of this size in PNG or JPEG bytes.
    static QByteArray png(QSize size);
    static QByteArray jpeg(QSize size);

private:
    FakeServer &m_server;
};
