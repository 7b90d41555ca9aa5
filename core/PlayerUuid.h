#pragma once

#include <QString>
#include <QStringView>

// The two spellings of a player's profile id that files and services use. Every piece that turns
// a uuid into a file name or a request field goes through these, so they all agree.

// 32 lower-case hex digits ("-" removed, white space trimmed), or an empty string when the text is
// not a uuid. Safe to use as a file name.
QString compactPlayerUuid(QStringView text);

// The lower-case 8-4-4-4-12 form of a 32-digit uuid; any other text comes back trimmed and
// lower-cased but otherwise unchanged, as the web services expect of ids they issued.
QString dashedPlayerUuid(QStringView text);
