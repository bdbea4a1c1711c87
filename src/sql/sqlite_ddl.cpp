// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql/sqlite_ddl.h"

#include <vector>

namespace zelandra::sql {

namespace {

struct Token {
  enum class Kind { Word, Identifier, String, Symbol };
  Kind kind;
  QString text;
};

// The tokens of an SQL statement, comments dropped, quotes resolved: enough to
// find a constraint without being fooled by the same text inside a literal.
std::vector<Token> tokens(const QString& sql) {
  std::vector<Token> result;
  const qsizetype length = sql.size();
  qsizetype i = 0;
  const auto quoted = [&](QChar close, Token::Kind kind) {
    QString text;
    ++i;
    while (i < length) {
      if (sql[i] == close) {
        if (close != QLatin1Char(']') && i + 1 < length && sql[i + 1] == close) {
          text += close;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      text += sql[i++];
    }
    result.push_back({kind, text});
  };
  while (i < length) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (QStringView(sql).mid(i, 2) == u"--") {
      while (i < length && sql[i] != QLatin1Char('\n')) ++i;
    } else if (QStringView(sql).mid(i, 2) == u"/*") {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? length : end + 2;
    } else if (c == QLatin1Char('\'')) {
      quoted(QLatin1Char('\''), Token::Kind::String);
    } else if (c == QLatin1Char('"')) {
      quoted(QLatin1Char('"'), Token::Kind::Identifier);
    } else if (c == QLatin1Char('`')) {
      quoted(QLatin1Char('`'), Token::Kind::Identifier);
    } else if (c == QLatin1Char('[')) {
      quoted(QLatin1Char(']'), Token::Kind::Identifier);
    } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               c.unicode() >= 0x80) {
      const qsizetype start = i;
      while (i < length && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') ||
                            sql[i] == QLatin1Char('$') || sql[i].unicode() >= 0x80)) {
        ++i;
      }
      result.push_back({Token::Kind::Word, sql.mid(start, i - start)});
    } else {
      const QStringView pair = QStringView(sql).mid(i, 2);
      const bool twoCharacters = pair == u"<>" || pair == u"!=" || pair == u"<=" || pair == u">=" ||
                                 pair == u"==" || pair == u"||";
      result.push_back({Token::Kind::Symbol, twoCharacters ? pair.toString() : QString(c)});
      i += twoCharacters ? 2 : 1;
    }
  }
  return result;
}

}  // namespace

QStringList refusingZeroLength(const QString& createTable) {
  const std::vector<Token> all = tokens(createTable);
  QStringList names;
  for (std::size_t i = 0; i + 5 < all.size(); ++i) {
    const bool match =
        all[i].kind == Token::Kind::Word &&
        all[i].text.compare(QLatin1String("CHECK"), Qt::CaseInsensitive) == 0 &&
        all[i + 1].kind == Token::Kind::Symbol && all[i + 1].text == QLatin1String("(") &&
        (all[i + 2].kind == Token::Kind::Identifier || all[i + 2].kind == Token::Kind::Word) &&
        all[i + 3].kind == Token::Kind::Symbol && all[i + 3].text == QLatin1String("<>") &&
        all[i + 4].kind == Token::Kind::String && all[i + 4].text.isEmpty() &&
        all[i + 5].kind == Token::Kind::Symbol && all[i + 5].text == QLatin1String(")");
    if (match) names.append(all[i + 2].text);
  }
  return names;
}

}  // namespace zelandra::sql
