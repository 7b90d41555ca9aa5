#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

class FakeServer;
class QFileInfo;

// Serves a fixture folder through a FakeServer the way the launcher's built-in services are laid
// out (BuiltinSettings' route paths): the file "<folder>/a/b.json" answers "/a/b.json", and
// "<folder>/a/index.json" answers "/a", for documents whose path is also a folder of others.
//
// JSON files (".json", or named "json") are templates, so documents can describe the files served
// beside them:
//   {{base}}          the server's base URL, without a trailing "/"
//   {{size:a/b.jar}}  the size in bytes of the served file "/a/b.jar"
//   {{sha1:a/b.jar}}  its SHA-1, and {{sha256:a/b.jar}} its SHA-256, in lower-case hex
// A referenced JSON file is measured after its own placeholders are filled in.
//
// A folder named like an archive ("a/b.jar", "a/b.zip") is served as that archive, built in code
// from the files below it, so archive fixtures stay readable text.
//
// Several folders are layers: a path is served from the first folder that holds it, so files
// built elsewhere (the fake game's jars) can stand in for a fixture's placeholders.
class ServiceFixtures
{
public:
    ServiceFixtures(FakeServer &server, const QStringList &folders);
    ServiceFixtures(FakeServer &server, const QString &folder)
        : ServiceFixtures(server, QStringList{folder})
    {
    }
    // Without a server: renders for a server elsewhere at base (see writeStaticCopy).
    ServiceFixtures(const QStringList &folders, const QUrl &base);

    // The bytes served for a path below the folder ("a/b.json"), or empty when there is none.
    QByteArray content(const QString &relativePath);

    // Writes what every path serves below target, so that a plain static server there answers
    // as the fixtures do: documents rendered, archive folders built, other files linked (or
    // copied). A folder's own document stays its "index.json", which the server must answer
    // for the folder's address. False with a message when a file cannot be written.
    bool writeStaticCopy(const QString &target, QString *error);

private:
    QByteArray render(const QString &relativePath, int depth);
    QString measure(const QString &kind, const QString &relativePath, int depth);

    QString baseText() const;
    bool writeStaticFile(const QFileInfo &source, const QString &relative, const QString &path);
    // The path of relativePath in the first layer that holds it, else in the first layer.
    QString locate(const QString &relativePath) const;

    FakeServer *m_server = nullptr;
    QUrl m_base; // without a server
    QStringList m_folders; // canonical, first wins
    QHash<QString, QByteArray> m_rendered;
    QHash<QString, QString> m_measures;
};
