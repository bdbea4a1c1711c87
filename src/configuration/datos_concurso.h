// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <stdexcept>

namespace zelandra::configuration {

// The contest definition: exactly 132 texts, entry n meant for position n of the
// new Concursos row. Every entry starts empty; an index outside 0..131 throws
// std::out_of_range.
class DatosConcurso {
 public:
  static constexpr int Entradas = 132;

  QString& operator[](int n) { return entradas_.at(posicion(n)); }
  const QString& operator[](int n) const { return entradas_.at(posicion(n)); }

 private:
  static std::size_t posicion(int n) {
    if (n < 0 || n >= Entradas) throw std::out_of_range("DatosConcurso: entrada fuera de 0 a 131");
    return static_cast<std::size_t>(n);
  }
  std::array<QString, Entradas> entradas_;
};

// The contest's name: entry 1 of every configuration, and what an earlier one is
// looked up by.
inline constexpr const char* NombreConcurso = "ZELANDRA";

// Entries with a role of their own.
namespace Entrada {
inline constexpr int NumeroOrden = 0;
inline constexpr int Concurso = 1;
inline constexpr int Edicion = 2;
inline constexpr int ModoConcurso = 3;
inline constexpr int FechaInicio = 5;
inline constexpr int HoraInicio = 6;
inline constexpr int FechaFin = 7;
inline constexpr int HoraFin = 8;
inline constexpr int MiReferencia = 45;
inline constexpr int LocatorConcurso = 48;
inline constexpr int CategoriaConcurso = 49;
inline constexpr int UbicacionFija = 50;
inline constexpr int UbicacionTransportable = 51;
inline constexpr int DistritoSalida = 52;
inline constexpr int TipoParticipante = 79;
}  // namespace Entrada

// The entries above with the name of the Concursos field that their position
// holds: the row is written by position, and these names tell whether the table
// is laid out as the system writes it.
struct EntradaConNombre {
  int posicion;
  const char* nombre;
};
inline constexpr EntradaConNombre EntradasConNombre[] = {
    {Entrada::NumeroOrden, "NumeroOrden"},
    {Entrada::Concurso, "Concurso"},
    {Entrada::Edicion, "Edicion"},
    {Entrada::ModoConcurso, "ModoConcurso"},
    {Entrada::FechaInicio, "FechaInicio"},
    {Entrada::HoraInicio, "HoraInicio"},
    {Entrada::FechaFin, "FechaFin"},
    {Entrada::HoraFin, "HoraFin"},
    {Entrada::MiReferencia, "MiReferencia"},
    {Entrada::LocatorConcurso, "LocatorConcurso"},
    {Entrada::CategoriaConcurso, "CategoriaConcurso"},
    {Entrada::UbicacionFija, "UbicacionFija"},
    {Entrada::UbicacionTransportable, "UbicacionTransportable"},
    {Entrada::DistritoSalida, "DistritoSalida"},
    {Entrada::TipoParticipante, "TipoParticipante"},
};

}  // namespace zelandra::configuration
