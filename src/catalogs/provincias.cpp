// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogs/provincias.h"

namespace zelandra::catalogs {

namespace {

// Two fixed tables live here, the provinces with their codes and the variant names with their
// replacements, and the two functions below hand them out as read-only views. No lookup is done
// here: callers walk the spans themselves, so the row order of each table is part of what they
// see.
constexpr Provincia kProvincias[] = {
    {"AV", "AVILA"},       {"BU", "BURGOS"},     {"C", "A CORUÑA"},     {"LE", "LEON"},
    {"LO", "LOGROÑO"},     {"LU", "LUGO"},       {"O", "OVIEDO"},       {"OU", "OURENSE"},
    {"P", "PALENCIA"},     {"PO", "PONTEVEDRA"}, {"S", "SANTANDER"},    {"SA", "SALAMANCA"},
    {"SG", "SEGOVIA"},     {"SO", "SORIA"},      {"VA", "VALLADOLID"},  {"ZA", "ZAMORA"},
    {"BI", "VIZCAYA"},     {"HU", "HUESCA"},     {"NA", "NAVARRA"},     {"SS", "GUIPUZCOA"},
    {"VI", "ALAVA"},       {"Z", "ZARAGOZA"},    {"B", "BARCELONA"},    {"GI", "GERONA"},
    {"L", "LLEIDA"},       {"T", "TARRAGONA"},   {"BA", "BADAJOZ"},     {"CC", "CACERES"},
    {"CR", "CIUDAD REAL"}, {"CU", "CUENCA"},     {"GU", "GUADALAJARA"}, {"M", "MADRID"},
    {"TO", "TOLEDO"},      {"A", "ALICANTE"},    {"AB", "ALBACETE"},    {"CS", "CASTELLON"},
    {"MU", "MURCIA"},      {"V", "VALENCIA"},    {"IB", "BALEARES"},    {"AL", "ALMERIA"},
    {"CA", "CADIZ"},       {"CO", "CORDOBA"},    {"GR", "GRANADA"},     {"H", "HUELVA"},
    {"J", "JAEN"},         {"MA", "MALAGA"},     {"SE", "SEVILLA"},     {"GC", "LAS PALMAS"},
    {"TF", "TENERIFE"},    {"CE", "CEUTA"},      {"ML", "MELILLA"},
};

// The names that the logging program's users tend to type for a province, mapped
// onto the catalogue's spelling.
constexpr Normalizacion kNormalizaciones[] = {
    {"LA CORUÑA", "A CORUÑA"},     {"ORENSE", "OURENSE"}, {"LERIDA", "LLEIDA"},
    {"LA RIOJA", "LOGROÑO"},       {"GIRONA", "GERONA"},  {"ISLAS BALEARES", "BALEARES"},
    {"ILLES BALEARS", "BALEARES"},
};

}  // namespace

// The array has static storage, so the view stays valid for the whole run. Its length comes from
// the array itself: a row added above needs no count changed here.
std::span<const Provincia> provincias() {
  return kProvincias;
}

// A name already in the catalogue's spelling, such as GERONA, has no row here, while GIRONA leads
// to it.
std::span<const Normalizacion> normalizaciones() {
  return kNormalizaciones;
}

}  // namespace zelandra::catalogs
