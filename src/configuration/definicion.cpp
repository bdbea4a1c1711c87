// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "tesmora/catalogo_tablas.h"

#include <stdexcept>

namespace zelandra::configuration {

namespace {

// The constant entries of the contest definition, as ranges in increasing order.
// Entries 0, 2, 5, 7, 45, 48 and 49 are set later by the start-up or the accept
// flow; 81 to 125 are Yes/No fields written straight into the row; 126 to 131
// belong to the user-mode upgrade.
struct Constante {
  int desde;
  int hasta;
  const char* valor;
};

constexpr Constante kConstantes[] = {
    {1, 1, NombreConcurso}, {3, 3, "SSB"},  {4, 4, ""},     {6, 6, "00:00"},   {8, 8, "00:00"},
    {9, 9, "NO"},           {10, 11, "SI"}, {12, 26, "NO"}, {27, 27, "SI"},    {28, 36, "NO"},
    {37, 37, "SI"},         {38, 40, "NO"}, {41, 43, "SI"}, {44, 44, "23:59"}, {46, 46, "0"},
    {47, 47, "NO"},         {50, 50, "SI"}, {51, 51, "NO"}, {52, 52, ""},      {53, 53, "NO"},
    {54, 54, "SI"},         {55, 55, "NO"}, {56, 56, "SI"}, {57, 57, "NO"},    {58, 58, "SI"},
    {59, 59, "NO"},         {60, 60, ""},   {61, 80, "1"},
};

engine::Recordset& filaPendiente(EstadoVentana& e) {
  if (!e.TablaConcursos)
    throw std::logic_error("TablaConcursos no tiene abierta la tabla Concursos");
  return *e.TablaConcursos;
}

}  // namespace

void Formulario::CargaDatosConcurso() {
  for (const Constante& c : kConstantes) {
    for (int n = c.desde; n <= c.hasta; ++n) e_.datos[n] = QString::fromUtf8(c.valor);
  }
}

void Formulario::GrabaCamposLogicos() {
  namespace Posicion = tesmora::PosicionConcursos;
  engine::Recordset& fila = filaPendiente(e_);
  for (int posicion = Posicion::PrimerSiNo; posicion <= Posicion::UltimoSiNoFijo; ++posicion)
    fila.SetValue(posicion, engine::Value(false));
  fila.SetValue(Posicion::LiteralFijo, engine::Value(true));
  fila.SetValue(Posicion::LiteralVariable, engine::Value(false));
}

void Formulario::GrabaReglasIntercambio() {
  engine::Recordset& fila = filaPendiente(e_);
  for (const char* campo :
       {"PrimerNumero", "PrimeraLetra", "SegundaLetra", "TerceraLetra", "UltimaLetra"})
    fila.SetValue(QString::fromLatin1(campo), engine::Value(false));
}

}  // namespace zelandra::configuration
