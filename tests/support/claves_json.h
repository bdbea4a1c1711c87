// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QStringList>

// The keys a JSON document carries, written as the manual page documents them:
// "files.contest", "problems[].kind"; and those of them that a list of documented
// keys lacks, where "rows_added.*" documents every key under rows_added.

namespace zelandra::testing {

QStringList rutasDe(const QJsonObject& documento);

QStringList sinDocumentar(const QJsonObject& documento, const QStringList& documentadas);

}  // namespace zelandra::testing
