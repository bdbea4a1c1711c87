// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

namespace zelandra::platform {

// Picks the section headers out of the text line by line, ignoring the settings under them, and
// keeps the first appearance of each name.
QStringList odbcinstDrivers(const QString& text) {
  QStringList names;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // Trimming also drops the "\r" of a CRLF line, which would hide the closing bracket.
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) continue;
    const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    // "[]" and "[ ]" give an empty name.
    if (name.isEmpty() || name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) continue;
    if (!names.contains(name)) names.append(name);
  }
  return names;
}

}  // namespace zelandra::platform
