/*
 * Checks how vat_ini finds a named setting: first in the section named by COMPUTERNAME, then in
 * [System], matching section and key names without regard to case. Settings that name device paths
 * or commands are taken only from this computer's own configuration under XDG_CONFIG_HOME, and
 * values refused from vat.ini are logged to bledy.txt. Later tests cover print_raw's refusal of
 * paths that are not devices and the IniFile editing and parsing functions.
 */
#include "printing/vat_ini.h"

#include <stdexcept>

#include "printing/drukarka.h"
#include "printing_fixture.h"

namespace sklad::testing {
namespace {

using VatIni = PrintingTest;

TEST_F(VatIni, ThisComputersSectionFirstThenSystemForEmptyValues) {
    set_printer("");  // this computer's configuration names no printer
    write("vat.ini",
          "; ustawienia stanowisk\r\n"
          "[System]\r\nPrinterName=DEFAULT\r\nPrinterType=WIN32\r\nDF_IpPort=6001\r\nMode=TCP\r\n"
          "[kasa1]\r\nprintername = laser \r\nPrinterType=\r\nMode=serial\r\nCom1IpPort=4001\r\n"
          "[KASA2]\r\nPrinterName=igla\r\n");
    // [kasa1] matches COMPUTERNAME KASA1, and the spaces around " laser " are trimmed.
    EXPECT_EQ(vat_ini("PRINTERNAME"), "laser");
    EXPECT_EQ(vat_ini("printertype"), "WIN32") << "an empty value falls back to System";
    EXPECT_EQ(vat_ini("DF_IPPORT"), "6001");
    // The names asked for differ from the file's keys: COM1_PORT reads Com1IpPort, and
    // TERMINAL_MODE reads Mode.
    EXPECT_EQ(vat_ini("COM1_PORT"), "4001");
    EXPECT_EQ(vat_ini("COM2_ADDR"), "");
    EXPECT_EQ(vat_ini("TERMINAL_MODE"), "TCP") << "System only";
    ::setenv("COMPUTERNAME", "KASA2", 1);
    EXPECT_EQ(vat_ini("PRINTERNAME"), "igla");
    // ELTRONNAME gives the same value as PrinterName in [KASA2].
    EXPECT_EQ(vat_ini("ELTRONNAME"), "igla");
    ::setenv("COMPUTERNAME", "INNY", 1);
    // A computer without a section of its own gets the [System] values.
    EXPECT_EQ(vat_ini("PRINTERNAME"), "DEFAULT");
}

TEST_F(VatIni, CommandsAndDeviceFilesComeOnlyFromThisComputersOwnConfiguration) {
    // Whoever can write the shared folder must not choose what another user runs or appends to.
    set_printer("");
    write("vat.ini", "[System]\r\nPrinterName=/home/jan/.bashrc\r\nMailCommand=/tmp/x.sh\r\n");
    // Both paths come from the shared vat.ini, so both are refused, and the lines that held them
    // are written to bledy.txt.
    EXPECT_EQ(vat_ini("PRINTERNAME"), "");
    EXPECT_EQ(vat_ini("MAIL_COMMAND"), "");
    const std::string log = read("bledy.txt");
    EXPECT_NE(log.find("PrinterName=/home/jan/.bashrc"), std::string::npos) << log;
    EXPECT_NE(log.find("MailCommand=/tmp/x.sh"), std::string::npos) << log;

    // In the local file, MailCommand is read from [System] and PrinterName from the computer's own
    // section.
    local_config("MailCommand=/usr/local/bin/wyslij\r\n[KASA1]\r\nPrinterName=/dev/usb/lp0\r\n");
    EXPECT_EQ(vat_ini("PRINTERNAME"), "/dev/usb/lp0");
    EXPECT_EQ(vat_ini("MAIL_COMMAND"), "/usr/local/bin/wyslij");
    // A CUPS destination still comes from vat.ini when this computer names no printer.
    local_config("");
    write("vat.ini", "[System]\r\nPrinterName=laser\r\n");
    EXPECT_EQ(vat_ini("PRINTERNAME"), "laser");
}

TEST_F(VatIni, APrinterPathThatIsNoDeviceIsNeverWritten) {
    write("zwykly.txt", "tresc\n");
    fs::create_symlink(dir.path() / "zwykly.txt", dir.path() / "lacze");
    for (const char* name : {"zwykly.txt", "lacze"}) {
        // Neither a regular file nor a link to one is written, so the file keeps its content. Only
        // the pseudo-terminal is accepted.
        EXPECT_FALSE(print_raw((dir.path() / name).string(), "Test", "DANE")) << name;
        EXPECT_EQ(read("zwykly.txt"), "tresc\n") << name;
    }
    EXPECT_TRUE(print_raw(printer(), "Test", "DANE"));
    EXPECT_EQ(printed(), "DANE");
}

TEST_F(VatIni, AnUnknownNameIsAFaultOfTheProgram) {
    // Enter is queued for the message vat_ini shows on row 24.
    hc.keys("Enter");
    EXPECT_THROW(vat_ini("PRINTER"), std::logic_error);
    EXPECT_EQ(hc.row_trimmed(24), "Testerze sprawdz parametr PRINTER");
}

TEST_F(VatIni, TheSettingsObjectChangesKeysAndSectionsAndKeepsComments) {
    write("vat.ini", "; komentarz\r\n[System]\r\nPrinterName=DEFAULT\r\n\r\n[KASA1]\r\nMode=x\r\n");
    IniFile ini = ini_open(VAT_INI_PLIK);
    EXPECT_TRUE(ini_has_section(ini, "system"));
    EXPECT_FALSE(ini_has_section(ini, "KASA9"));
    // Names match without regard to case but keep their stored spelling, so printername updates
    // PrinterName. KASA9 is added as a new section, and removing KASA1's only key and then the
    // section drops its lines.
    ini_write(ini, "SYSTEM", "printername", "laser");
    ini_write(ini, "KASA9", "PrinterType", "WIN32");
    ini_remove(ini, "KASA1", "MODE");
    ini_remove_section(ini, "kasa1");
    ASSERT_TRUE(ini_commit(ini));
    EXPECT_EQ(read("vat.ini"),
              "; komentarz\r\n[System]\r\nPrinterName=laser\r\n\r\n[KASA9]\r\nPrinterType=WIN32\r\n");
    EXPECT_EQ(ini_read(ini_open(VAT_INI_PLIK), "kasa9", "printertype"), "WIN32");
}

TEST(IniText, OddLinesAreKeptAndNeverMistakenForSettings) {
    // x=1 comes before any header, so it is read under the section named "". "[A" lacks its
    // closing bracket, so k belongs to [B]. Its value starts after the first '=' and is trimmed,
    // giving "v = w". ";a=2" is not taken as a key. ini_text writes CR LF and rewrites the line as
    // k=v = w.
    IniFile ini = ini_parse("x=1\n[A\n[B]\n=bez klucza\n;a=2\ntylko tekst\nk = v = w\n");
    EXPECT_EQ(ini_read(ini, "", "x"), "1");
    EXPECT_EQ(ini_read(ini, "B", "k"), "v = w");
    EXPECT_EQ(ini_read(ini, "B", ";a"), "");
    EXPECT_EQ(ini_text(ini), "x=1\r\n[A\r\n[B]\r\n=bez klucza\r\n;a=2\r\ntylko tekst\r\nk=v = w\r\n");
    EXPECT_EQ(ini_text(ini_parse("a=1\n[]\nk=v")), "a=1\r\n[]\r\nk=v\r\n") << "a nameless header stays";
}

}  // namespace
}  // namespace sklad::testing
