/*
 * Plays scripts against a sample shop and compares the text they leave, the log, the warnings and
 * the mail sent. plugged() writes a whole plug-in file and hands one mail to web_plugin(), and
 * run() wraps bare lines in a section that fits the default subject. A ScriptRun lives for one
 * call, but the shop and its folder last for the whole test, so public variables and files carry
 * over between calls and the order of some cases matters. The last test works on the shop's work
 * areas directly, without a script.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "webshop/scripts/bindings.h"
#include "webshop/scripts/plug_ins.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Scripts : public testing::Test {
protected:
    /// The text that a plug-in file leaves. "|" ends its lines.
    std::string plugged(std::string_view file, std::string_view text = "",
                        std::string_view subject = "Bestellung Nr. 17") {
        // Each "|" becomes a line end, so a script in these tests cannot hold that character
        // itself.
        platform::write_file(site / plug_in_file, replace_all(file, "|", crlf));
        ScriptRun run{*site.shop, {"shop@x.example", std::string(subject), "as received"}};
        const auto result = web_plugin(run, subject, text, run.loadmail.absender);
        // Without a result the text comes back as it went in. A test can therefore tell that a
        // section ran only if its script changes the text.
        return result ? result->textblock : std::string(text);
    }

    std::string run(std::string_view script, std::string_view text = "") {
        // 'Bestellung' begins the default subject and the empty sender sets no condition, so the
        // section runs in every call that comes through here.
        return plugged(concat("[START:'Bestellung','']|", script, "|[END]"), text);
    }

    std::string take_log() {
        // Reading also removes the file, so the next call returns only what was logged since. The
        // loops below need this to tie a message to its own case.
        std::string log = site.logged();
        platform::remove_file(site / orderpost_log.file);
        return log;
    }

    test::ShopSite site;
};

// Skipped lines are still followed for their nesting. In "IF .T.|+a|ELSE|IF
// .T.|+b|ENDIF|+c|ENDIF|+d" the first ENDIF closes the inner IF, so "+c" is skipped too and the
// path is "ad". Stray ENDDO, EXIT and ENDIF lines do nothing, a stray ELSE skips to the next
// ENDIF, and a block that is never closed reaches to the end of the script.
TEST_F(Scripts, BlocksNest) {
    // "+a" notes that the script has come by.
    const struct {
        // A keyword must stand as a whole word: "elsewhere=1" is no ELSE, and a line that begins
        // with "*" opens no block.
        std::string_view script, path;
    } cases[] = {
        {"IF .T.|+a|ELSE|+b|ENDIF|+c", "ac"},
        {"if .F.|IF .T.|+a|ELSE|+b|ENDIF|+c|else|+d|endif|+e", "de"},
        {"IF .T.|+a|ELSE|IF .T.|+b|ENDIF|+c|ENDIF|+d", "ad"},
        {"IF .F.|+a|ELSE|+b|ELSE|+c|ENDIF|+d", "bd"},
        {"+a|IF .F.|+b", "a"},
        {"IF .F.|elsewhere=1|+a|ENDIF|* IF .F.|+b", "b"},
        {"i=0|DO WHILE i<2|i=i + 1|j=0|DO WHILE j<2|j=j + 1|+a|ENDDO|+b|ENDDO|+c", "aabaabc"},
        {"DO WHILE .F.|DO WHILE .T.|+a|ENDDO|+b|ENDDO|+c", "c"},
        {"DO WHILE .T.|+a|IF .T.|EXIT|ENDIF|DO WHILE .T.|+b|ENDDO|+c|ENDDO|+d", "ad"},
        {"i=0|DO WHILE i<2|i=i + 1|DO WHILE .T.|+a|EXIT|ENDDO|+b|ENDDO", "abab"},
        {"+a|ENDDO|EXIT|ENDIF|+b|ELSE|+c|ENDIF|+d", "abd"},
        {"DO WHILE .T.|+a|EXIT|+b", "a"},
    };
    for (const auto& c : cases) {
        std::string script;
        for (const std::string_view line : split(c.script, "|")) {
            // Takes the first character without a check, so a case must not contain an empty line.
            script +=
                line[0] == '+' ? concat("textblock=textblock+'", line[1], "'|") : concat(line, "|");
        }
        EXPECT_EQ(run(script), c.path) << c.script;
    }
    EXPECT_EQ(site.logged(), "");
}

TEST_F(Scripts, ReplacementLinesRepeatWhileThatCanChangeSomething) {
    // One pass is not enough here: five CRs shrink to three, then two, then one.
    EXPECT_EQ(run("textblock=strtran(textblock,CHR(13)+CHR(13),CHR(13))", "a\r\r\r\r\rb"), "a\rb");
    // The replacement contains the searched text, so every pass adds a "b" and the text never
    // settles. The 255 letters show that the repetition stops after 255 passes.
    EXPECT_EQ(run("textblock = STRTRAN(textblock,'a','ab')", "a"), "a" + std::string(255, 'b'));
    // With anything around the STRTRAN the line is an ordinary assignment and runs once.
    EXPECT_EQ(run("textblock = ''+STRTRAN(textblock,'a','ab')", "a"), "ab");
    // NOTENDDO gives .F. on its first calls, so early passes put "a" in place of "a". The line
    // must be evaluated again although the text has not changed, or "b" would not be reached.
    EXPECT_EQ(run("textblock = STRTRAN(textblock,'a',IIF(NOTENDDO(9),'b','a'))", "a"), "b");
    // STRTRAN yields 'b', which differs from 'x', and the block is entered all the same.
    EXPECT_EQ(run("IF 'x'=STRTRAN('a','a','b')|textblock='entered'|ENDIF"), "entered");
}

// Subject and sender are compared as prefixes, ignoring case, and for the subject blanks as well:
// 'BESTELLUNGNR' fits "Bestellung Nr. 17", but 'Nr' does not. A blank after the comma spoils the
// header, a section without [END] does not run, and a START inside an open section is passed over.
// The last two cases show that a section is matched against the sender as the one before it left
// it.
TEST_F(Scripts, SectionsAreChosenBySubjectAndSender) {
    const struct {
        std::string_view file;
        bool runs;
    } cases[] = {
        {"[start:'BESTELLUNGNR','']|@|[end]", true},
        {"[START:'Best','SHOP@']|[START:'Anderes','']|@|[END]", true},
        {"[START:'Nr','']|@|[END]", false},
        {"[START:'Best','x.example']|@|[END]", false},
        {"[START:'Best', '']|@|[END]", false},
        {"[START:' ','']|@|[END]", false},
        {"[START:'Best','']|@", false},
        {"[START:'B','']|_absender='neu'|[END]|[START:'B','shop']|@|[END]", false},
        {"[START:'B','']|_absender='neu'|[END]|[START:'B','neu']|@|[END]", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plugged(replace_all(c.file, "@|", "textblock='after'|"), "before"),
                  c.runs ? "after" : "before")
            << c.file;
    }
    // The two files keep the text that went into the last case and the text that came out of it.
    EXPECT_EQ(site.read("INPUT.TXT") + site.read("OUTPUT.TXT"), "beforeafter");
}

TEST_F(Scripts, SeeSettingsMailAndPublicVariables) {
    platform::write_file(site / "JOXFAKT.INI", "\r\ninianrede=Herr,Frau,\r\nkurs=1\r\n");
    // The shop is built anew so that it works with the settings just written.
    site.restart();
    lade_setup2(*site.shop);
    // The script's own betreff leaves the field of the mail alone, so both values appear side by
    // side.
    EXPECT_EQ(run("betreff='own'|textblock=_LoadMail.Betreff+betreff+_shopbetre0+inianrede(2)"),
              "Bestellung Nr. 17ownBestellungFrau");
    // STR fills up to five places, which gives the blank before "19,0".
    EXPECT_EQ(run("textblock=TRIM(_dinland02)+STR(_dstsatzart,5,1)"), "NN-INL 19,0");
    // write_init('kurs') takes its value from the variable skurs, so the 1 in the file gives way
    // to 1,50.
    EXPECT_EQ(run("skurs=1.5|x=write_init('kurs')|textblock=read_init('kurs')"), "1,50");
    // &n is replaced by what n holds, so the line reads textblock=kept.
    EXPECT_EQ(run("PUBLIC kept, other|kept='a'|lost='b'|n='textblock'|&n=kept"), "a");
    EXPECT_EQ(site.logged(), "");
    // kept still holds "a" from the call before, and declaring it again does not clear it. lost
    // ended with its script, so the last line fails and leaves the text alone. As that gets
    // logged, the check for an empty log has to come first.
    EXPECT_EQ(run("PUBLIC kept|textblock=kept|textblock=lost"), "a");
}

// ELSE and ENDIF follow every line so that "IF 1" finds its end. After the other lines they are
// strays that skip nothing of use, and "!" shows that the script went on. The mail text reads like
// a procedure call, so a macro that took it up would run MELDUNG.
TEST_F(Scripts, AFailingLineIsLoggedAndHasNoEffect) {
    for (const std::string_view line :
         {"textblock=1+'a'", "textblock=nothing()", "IF 1", "&textblock='x'", "x=&textblock",
          "_testmodus='x'", "_orderdbf='x'", "x=WRITEDAT('..\\'+'x','')",
          "x=DELETE_FILE('../*')"}) {
        EXPECT_EQ(run(concat(line, "|ELSE|ENDIF|textblock=textblock+'!'"), "MELDUNG('x')"),
                  "MELDUNG('x')!");
        // The log quotes the line as it was written, with "&textblock" not yet replaced.
        EXPECT_THAT(take_log(), HasSubstr(concat("Skriptzeile: ", line)));
    }
    EXPECT_THAT(site.ui.questions, ElementsAre());
}

TEST_F(Scripts, ASectionThatPassesABoundIsUndoneAndTheNextRuns) {
    // 65 open blocks are one of the bounds passed below, next to endless loops, a text that
    // doubles with each pass, a section that calls itself and an ever growing number of variables.
    const std::string deep = join(std::vector<std::string_view>(65, "IF .T."), "|");
    for (const std::string_view script : std::initializer_list<std::string_view>{
             "DO WHILE .T.|ENDDO", "textblock=STRTRAN(textblock,'x','xx')", deep,
             "x=WEB_PLUGIN('B','','')", "i=0|DO WHILE .T.|i=i+1|n='v'+LTRIM(STR(i))|&n=1|ENDDO"}) {
        // Both changes must be undone: "before!" shows that the text is back, and the second
        // section runs only if the sender begins with "shop" again.
        EXPECT_EQ(plugged(concat("[START:'B','']|textblock='x'|_absender='x'|", script,
                                 "|[END]|[START:'B','shop']|textblock=textblock+'!'|[END]"),
                          "before"),
                  "before!");
        EXPECT_THAT(take_log(), HasSubstr("abgebrochen")) << script;
    }
}

TEST_F(Scripts, WarningsAndUnknownLinesWaitForTheUser) {
    // Neither line stops the script, and the number 2 reaches the user as text.
    EXPECT_EQ(run("WARNUNG(1+1)|GOTO 10|textblock='on'"), "on");
    EXPECT_THAT(site.ui.warnings, ElementsAre("2", "unbekanntes Element:\r\nGOTO 10"));
}

TEST_F(Scripts, AnswerAWaitingMailOnceAndTheirSettingsReachTheBooking) {
    // These lines end with a bare CR, where plugged() writes CR and LF.
    platform::write_file(site / plug_in_file,
                         "[START:'Neue Best','']\rx=SEND_MAIL('lager@x.example','Neu','')\r"
                         "_bestaetigu=.F.\r[END]");
    site.receive(sample::plain_order_mail());
    {
        // Exclusive use keeps the order from being booked for two cycles. The scope must end
        // before the third, which books it.
        const Table held = site.hold(orderdbf);
        site.cycle();
        site.cycle();
    }
    site.cycle();
    EXPECT_THAT(site.orders("STATUS"), ElementsAre("5"));
    // Three cycles came by the first mail, but the script's mail went out once, and
    // _bestaetigu=.F. left no other recipient.
    EXPECT_THAT(site.recipients(), ElementsAre("lager@x.example"));
    site.receive(sample::plain_order_mail());
    site.cycle();
    // An equal mail that arrives later counts as new, so the script answers again.
    EXPECT_EQ(site.recipients().size(), 2U);
}

TEST_F(Scripts, TakeValuesAndPriceArticlesAsTheProgramDoes) {
    EXPECT_EQ(run("IF NIMM_ADRDATEN(textblock,0,'','<','>')|textblock=_block|ENDIF", "a<b>"), "b");
    // Two pieces come to 40,00, so one is priced at 20,00. STR with six places puts the blank
    // before the sum.
    EXPECT_EQ(
        run("IF NIMM_ARTIKELDATEN(textblock,0,'','Nr','x','x','','','','','')|_nettorech=.T.|"
            "x=TAKE_BESTELL_ARTIKEL(_alleartikel)|textblock=_alleartikel+STR(_summe,6,2)|ENDIF",
            "Nr WZ-100 x 2"),
        "artnrWZ-100#2; 40,00");
}

TEST_F(Scripts, ReadAttachmentsButNothingElseOutsideTheProgramFolder) {
    platform::make_folders(site.context.drive_c.folder / "TEMP");
    platform::write_file(site.context.drive_c.folder / "TEMP\\A.CSV", "1;2");
    platform::write_file(site.context.drive_c.folder / "B.CSV", "secret");
    // Only the first line takes effect. The other two fail and leave "1;2" standing, even the one
    // whose path starts in TEMP and climbs out by "..".
    EXPECT_EQ(run("textblock=READDAT('c:\\temp\\a.csv')|textblock=READDAT('C:\\TEMP\\..\\B.CSV')|"
                  "textblock=READDAT('C:\\B.CSV')"),
              "1;2");
}

TEST_F(Scripts, MissingLabelsAreAddedAndOthersSpelledAsConfigured) {
    const std::string text =
        run("textblock=ADD_NOTEXISTFIELD(textblock)", "ORT  : Ulm\rdatum: 1\r");
    EXPECT_THAT(text, testing::StartsWith("Ort: Ulm\rDatum: 1\rUhrzeit:\rFirma:\r"));
    EXPECT_THAT(text, testing::EndsWith("\rBrowser:\r\n"));
}

TEST_F(Scripts, TheReferenceNamesEveryProcedure) {
    const std::string page = platform::read_file(test::in_checkout("docs\\orderpost-scripts.md"));
    for (const Binding& binding : bindings()) {
        // Only the opening backtick is part of the search, so the page may continue with the
        // arguments.
        EXPECT_TRUE(contains(page, concat("`", binding.name))) << binding.name;
    }
}

// Some cases lean on others: B is written by the WRITEDAT case and measured by the next one.
// chbetrag() goes to steps of 0.05, so 1.22 gives 1,20 and 1.225 gives 1,25. The result of
// c32to8() needs an explicit length because it ends in a zero byte: 17 bits make "A", "B" and one
// left over, which with the eight digits before them is 11.
TEST_F(Scripts, ProceduresGiveTheirResults) {
    const struct {
        std::string_view call, result;
    } cases[] = {
        {"zahlweisentext(' lastschrift',8,0,0,0,0)",
         "Zahlung per Lastschrift innerhalb von 8 Tagen"},
        {"zahlweisentext('Vorkasse',8,0,0,0,0)", "Zahlung per Vorkasse"},
        {"zahlweisentext('',30,10,2,0,0)",
         "Netto innerhalb von 30 Tagen\r\n2,00 % innerhalb von 10 Tagen"},
        {"zahlweisentext('',0,7,3,14,1.5)",
         "3,00 % innerhalb von 7 Tagen\r\n1,50 % innerhalb von 14 Tagen"},
        {"zahlweisentext('',-1,0,0,0,0)", "Sofort ohne Abzug"},
        {"briefanrede('Herrn','Dipl.-Ing.','x')", "Sehr geehrter Herr"},
        {"briefanrede('Firma','','Hallo')", "Hallo"},
        {"briefanrede2('Frau','Doktor med.',0,'Eva','Alt')", "Sehr geehrte Frau Dr. Eva Alt,"},
        {"briefanrede2('Frau','','','Eva','')", "Sehr geehrte Damen und Herren,"},
        {"cmonthgerman(CTOD('1.7.2024'))", "Juli"},
        {"STR(chbetrag(1.22),4,2)+STR(chbetrag(1.225),5,2)+STR(chbetrag(-1.28),6,2)",
         "1,20 1,25 -1,30"},
        {"STR(percent(200,10,'+'),3)+STR(percent(200,10,''),4)", "220 180"},
        {"nullfill(' 7 ',3)+nullfill('1234',3)+numstr('a5-6')", "007123456"},
        {"dezpoint('1234567,89')+' '+dezpoint('-123456')+' '+uspreis('1.234,5')",
         "1.234.567,89 -123.456 1,234.5"},
        {"retourenr('0049 (30) 12-34')+' '+retourenr('++49 30/567')", "0301234 030567"},
        {"retourenr('keine')+retourenr('00000')+retourenr('s.o. 123')+retourenr('1234')", ""},
        {"hm_byted(RIGHT(num2byte(1),1))+STR(ASC(num2byte(256)),4)", "00000001 128"},
        {"STR(byte3num(num3byte(16777215)),8)+c32to8('10000010010000100')", {"16777215AB\0", 11}},
        {"estufe1(num2byte(1)+'n'+num3byte(2)+'abc')+estufe1(stufe1('de'))", "abde"},
        {"LEFT(hm(SPACE(99)),15)+CONT(hm2(hm(SPACE(99)))==SPACE(99))", "000000000000099.T."},
        {"hm('a')+hm2('999999999999999x')+hm2('1')", ""},
        {"TRIM(degencode(gencode('a'+CHR(160)+'b')))", "ab"},
        {"one_zeile_memo(CHR(13)+CHR(9)+'a'+CHR(9)+'b'+CHR(13)+'c')", "a b"},
        {"memokonvert('a '+CHR(13)+CHR(10)+REPLICATE('b',39)+' c'+CHR(13))",
         "a\rbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\rc\r"},
        {"CONT(string_gleich('a B','Ab'))+CONT(string_gleich('a','ab'))", ".T..F."},
        {"CONT(strassengleich('Mühlstraße 3 bis 5','Muehl-Str. 7'))"_1252, ".T."},
        {"CONT(strassengleich('Fr. Ebert Platz 1','Friedrich Ebert Platz'))", ".T."},
        {"CONT(strassengleich('Am Markt 1','Am Marktplatz 1'))", ".F."},
        {"CHRTRAN(idzufall(),'0123456789','nnnnnnnnnn')", "nnn.nnn.nnn.nnn"},
        {"CONT(prellschutz())+CONT(prellschutz())+CONT(warte(1) .AND. prellschutz())", ".F..T..F."},
        {"CONT(notenddo(1))+CONT(notenddo(3))+CONT(notenddo(3))", ".F..F..T."},
        {"CONT(istschonan('PROBE'))+CONT(istschonan('PROBE'))", ".F..T."},
        {"CONT(writedat('SHOP\\A','abc') .AND. kopiere_datei('shop\\a','B'))+readdat('B')",
         ".T.abc"},
        {"STR(filesize('b'),1)+CONT(delete_file('SHOP\\A*'))+STR(filesize('SHOP\\A'),1)", "3.T.0"},
        {"CONT(kopiere_datei('missing','B'))", ".F."},
        {"TRIM(adr_kopf(3,'','','Frau','','Eva','Alt','Weg 1','','1','Ulm','',''))", "Eva Alt"},
    };
    for (const auto& c : cases) {
        // If a call failed, its line would have no effect and "unchanged" would show up as the
        // result.
        EXPECT_EQ(run(concat("textblock=", c.call), "unchanged"), c.result) << c.call;
    }
    EXPECT_EQ(site.logged(), "");
}

TEST_F(Scripts, BookmarksLeadBackAsFarAsTheTablesAreOpen) {
    WorkAreas& areas = site.shop->areas;
    for (const int number : {2, 5}) {
        // Both areas use the same table, which shared access allows.
        areas.open.emplace(number, WorkAreas::Area{site.hold(setup1dbf, Access::shared), {3, "A"}});
    }
    areas.selected = 5;
    areas.dbstatus_save("tag");
    // Area 2 is closed after the save, so restoring has to pass over it.
    areas.open.erase(2);
    areas.open.at(5).place = {4};
    areas.data_modus1();
    // No area 9 is open, so there is no row that could be deleted.
    areas.selected = 9;
    EXPECT_FALSE(areas.kann_deleted_werden());

    // The name is found in spite of the blank and the capitals.
    areas.dbstatus_restore(site.context, " TAG");
    EXPECT_EQ(areas.open.at(5).place.order, "A");
    EXPECT_TRUE(areas.kann_deleted_werden());
    // Area 5 stood on record 4 when data_modus1() was called. data_modus2() leads back there, and
    // the row is gone by then.
    areas.open.at(5).table.remove(4);
    areas.data_modus2();
    EXPECT_FALSE(areas.kann_deleted_werden());
    // A name that was never saved brings a warning and no exception.
    areas.dbstatus_restore(site.context, "never");
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("_dbsnever")));
}

}  // namespace
}  // namespace zodovez::webshop
