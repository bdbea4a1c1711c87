// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace zelandra::configuration {

// One of the window's hidden lists: an ordered, unsorted list of text with an
// optional selected position (-1: none). Paired lists are filled in step and pair
// by position.
class ListaOculta {
 public:
  void Clear() {
    entradas_.clear();
    ListIndex = -1;
  }
  void AddItem(const QString& texto) { entradas_.append(texto); }
  int ListCount() const { return static_cast<int>(entradas_.size()); }
  const QString& List(int i) const { return entradas_.at(i); }
  const QStringList& entradas() const { return entradas_; }

  int ListIndex = -1;

 private:
  QStringList entradas_;
};

}  // namespace zelandra::configuration
