#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Mod jars made in code: a fabric.mod.json and a class file of chosen size and bytes.

// The metadata of a mod: its id and version, plus any further members.
QByteArray modJson(const QString &id, const QString &version, const QJsonObject &extra = {});

// A jar holding metadata as "fabric.mod.json" (deflated) and a stored class file of
// payloadSize bytes drawn from seed, so jars of one mod can differ in their bytes.
QByteArray modJar(const QByteArray &metadata, qsizetype payloadSize = 64, quint32 seed = 0);
