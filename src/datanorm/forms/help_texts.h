/*
 * Holds the German explanations that the tabs show, as constants that can be included in several
 * source files without clashing. Adjacent literals join before the _1252 suffix applies, so the
 * one suffix at the end covers the whole text. The texts quote captions such as 'Lieferant' and
 * 'Artikel', which are set where the tabs are added, so a renamed tab needs its text changed too.
 */
#pragma once

#include <string_view>

#include "base/literal.h"

namespace zodovez::datanorm {

/// The tab "Hinweise".
inline constexpr std::string_view beschh =
    "1. Datenformat:\r\n"
    "Die Dateien Ihres Lieferanten müssen im Format Datanorm 5.0 vorliegen. Ist das nicht der "
    "Fall, fordern Sie die Daten bitte in diesem Format beim Lieferanten an, oder wandeln Sie sie "
    "mit dem Konvertierungsprogramm um, das der Software beiliegt.\r\n\r\n"
    "2. Lieferantenauswahl:\r\n"
    "Wählen Sie zuerst auf der Seite 'Lieferant' den Lieferanten aus, von dem die Daten "
    "stammen.\r\n\r\n"
    "3. Daten einlesen:\r\n"
    "Mit der Auswahl des Lieferanten werden die übrigen Seiten freigegeben. Lesen Sie auf der "
    "Seite 'Artikel' die Artikel ein. Danach sollten Sie die Warengruppen und die Rabattgruppen "
    "einlesen; die Reihenfolge ist dabei beliebig.\r\n\r\n"
    "4. Import-Parameter wählen:\r\n"
    "Die Import-Parameter bestimmen, wie die Einkaufspreise und die Verkaufspreisstufen zugeordnet "
    "und berechnet werden. Vorgegeben sind die Einstellungen, die Sie zuletzt für diesen "
    "Lieferanten verwendet haben. In der Regel können Sie diese unverändert übernehmen."_1252;

/// The tab "Lieferant".
inline constexpr std::string_view beschl =
    "Bevor Datanorm-Daten importiert oder abgeglichen werden können, müssen Sie einen Lieferanten "
    "auswählen. Wurden von ihm schon einmal Daten eingelesen, gelten wieder seine gespeicherten "
    "Parameter. Zur Auswahl klicken Sie auf 'Auswahl' neben dem Feld 'Lieferantennummer'."_1252;

/// The tab "Artikel".
inline constexpr std::string_view bescha =
    "Hier lesen Sie die Artikeldaten ein. Artikeldateien heißen DATANORM mit einer Zahl als "
    "Endung, etwa DATANORM.001. Nach einem Klick auf 'Artikel einlesen' können Sie die Artikel einzeln "
    "ansehen."_1252;

/// The tab "Parameter".
inline constexpr std::string_view beschp =
    "Hier stehen Ihre Einstellungen. Sie bleiben nach dem Import gespeichert und gelten wieder beim "
    "nächsten Import dieses Lieferanten. Die Einstellungen zur Artikelnummer müssen für einen "
    "Lieferanten immer gleich bleiben, sonst können seine Artikel nicht abgeglichen werden."_1252;

/// The price pages "Listenpreis", "Nettopreis" and "Richtpreis".
inline constexpr std::string_view besch1 =
    "Der Listenpreis ist der Verkaufspreis des Fachhändlers ohne Mehrwertsteuer. Sein "
    "Einkaufspreis, der Nettopreis, ergibt sich daraus über die Rabattkonditionen."_1252;
// The three price texts form an array in price_pages.cpp that is indexed by the block of the page.
// This one has index 1, and its box gets the name "besch2", from the index plus 1.
inline constexpr std::string_view besch2 =
    "Der Nettopreis ist der Einkaufspreis des Fachhändlers ohne Mehrwertsteuer. Ein Listenpreis "
    "ergibt sich daraus durch die Kalkulation mit Zuschlagssätzen."_1252;
// Index 2 in that array. The page of the guide price differs from the other two in its controls as
// well: it offers no other kind of price to calculate from, and it has a single example price.
inline constexpr std::string_view besch3 =
    "Der Richtpreis gilt für Artikel mit schwankenden Preisen, die von Fall zu Fall erfragt werden "
    "müssen. Er ist nie verbindlich und dient nur für Kostenvoranschläge. Zuschlags- oder "
    "Rabattsätze lassen sich für ihn nicht einlesen. Er enthält keine Mehrwertsteuer."_1252;

}  // namespace zodovez::datanorm
