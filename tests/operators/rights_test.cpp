/*
 * Checks the operator rights helpers against the session globals M_NR, M_PRAWA, M_PRAWA1, M_PRAWA2
 * and M_NAZWISKO, which each case writes directly before asking a helper. The cases cover the
 * letters in the rights and profile strings, administrator status and who may administer whom, and
 * the denial tokens in the extras list. RightsTest resets the globals to a logged-out Session
 * after every test, so results do not depend on the order the tests run in.
 */
#include <gtest/gtest.h>

#include "operators/rights.h"

using namespace sklad;

namespace {

// The defaults describe nobody logged in. The field order matters because cases use brace lists:
// {nr, rights} keeps the other defaults, and the five-element list at the end sets the name.
struct Session {
    std::string nr = " ", rights = std::string(20, ' '), profile = std::string(20, 'N'), extras = "";
    std::string name = std::string(30, ' ');
};

class RightsTest : public ::testing::Test {
  protected:
    void set(const Session& s) {
        M_NR = s.nr;
        M_PRAWA = s.rights;
        M_PRAWA1 = s.profile;
        M_PRAWA2 = s.extras;
        M_NAZWISKO = s.name;
    }
    // Without this reset, a later test would inherit the last case's login.
    void TearDown() override { set(Session{}); }
};

// PRAWA(n) reads position n counting from 1 and denies only on a capital N. For
// "TNTTTTTTTTTTTTTTT", right 2 is 'N' and is denied; right 18 lies past the 17 letters and is
// granted, as are n of 0 and n of 21.
TEST_F(RightsTest, RightsStringsGrantUnlessNAndProfilesOnlyWithT) {
    struct Case {
        const char* rights;
        int n;
        bool granted;
    };
    const Case cases[] = {
        {"                    ", 1, true},   // before any login every right is granted
        {"", 7, true},                       // after a logout too
        {"TNTTTTTTTTTTTTTTT", 2, false},
        {"TNTTTTTTTTTTTTTTT", 1, true},
        {"TNTTTTTTTTTTTTTTT", 18, true},     // 17 letters grant 18 to 20
        {"TNTTTTTTTTTTTTTTT", 20, true},
        {"N", 1, false},
        {"n", 1, true},                      // only the capital denies
        {"X?", 2, true},
        {"NNNNNNNNNNNNNNNNNNNN", 20, false},
        {"NNNNNNNNNNNNNNNNNNNN", 21, true},  // past the string
        {"NNNNNNNNNNNNNNNNNNNN", 0, true},
    };
    for (const Case& c : cases) {
        M_PRAWA = c.rights;
        EXPECT_EQ(PRAWA(c.n), c.granted) << '"' << c.rights << "\" right " << c.n;
    }

    // PRAWA1 is the opposite rule: only a capital T at position n turns a profile on. In "TNNNTN",
    // profile 5 is 'T' and is on, while profile 7 lies past the end and is off.
    struct Profile {
        const char* profile;
        int n;
        bool on;
    };
    const Profile profiles[] = {
        {"TNNNTN", 1, true}, {"TNNNTN", 2, false}, {"TNNNTN", 5, true},
        {"TNNNTN", 7, false},  // missing positions never give a profile
        {"    T", 5, true},    {"    t", 5, false}, {"        ", 8, false},
    };
    for (const Profile& p : profiles) {
        M_PRAWA1 = p.profile;
        EXPECT_EQ(PRAWA1(p.n), p.on) << '"' << p.profile << "\" profile " << p.n;
    }
}

// is_administrator needs a non-blank M_NR and a 'T' as the first rights letter. may_administer
// additionally refuses a record whose own first right is 'T', except for nr "0", which may
// administer such a record as long as it is an administrator itself.
TEST_F(RightsTest, OnlyALetterTMakesAnAdministratorAndAdministratorsLeaveEachOtherAlone) {
    struct Case {
        const char* nr;
        const char* rights;
        const char* record_rights;
        bool administrator;
        bool may;
    };
    const Case cases[] = {
        {" ", "T", "N", false, false},            // nobody logged in
        {"1", "                    ", "N", false, false},  // a blank first right grants, but administers nothing
        {"1", "NTTT", "N", false, false},
        {"1", "TNNN", "NNNN", true, true},
        {"1", "TNNN", "", true, true},
        {"1", "TNNN", "TNNN", true, false},        // another administrator
        {"0", "TTTT", "TNNN", true, true},         // the supervisor administers everybody
        {"0", "NTTT", "NNNN", false, false},       // ... as long as he holds the right himself
    };
    for (const Case& c : cases) {
        set({c.nr, c.rights});
        SCOPED_TRACE(std::string(c.nr) + " " + c.rights + " on " + c.record_rights);
        EXPECT_EQ(is_administrator(), c.administrator);
        EXPECT_EQ(may_administer(c.record_rights), c.may);
    }
}

// Menu tokens are '-', the menu letter and a two-digit choice; '*' denies every choice from 1 up
// but not 0. "-D3" has a single digit, so it denies nothing for D 3.
TEST_F(RightsTest, DenialTokensOfTheExtrasList) {
    struct Case {
        const char* extras;
        char menu;
        int n;
        bool denied;
    };
    const Case cases[] = {
        {"", 'D', 3, false},      {"-D03", 'D', 3, true},    {"-D03", 'D', 4, false},
        {"-D03", 'M', 3, false},  {"-M*", 'M', 7, true},     {"-M*", 'M', 0, false},  // no choice made
        {"-S12 -K*", 'S', 12, true}, {"-S12 -K*", 'K', 1, true}, {"-D3", 'D', 3, false},  // two digits
    };
    for (const Case& c : cases) {
        set({"1", "", "", c.extras});
        EXPECT_EQ(menu_denied(c.menu, c.n), c.denied) << c.extras << " " << c.menu << c.n;
    }
    // The token builder zero-pads the choice to two digits, matching what menu_denied looks for.
    EXPECT_EQ(menu_denial_token('D', 7), "-D07");

    // Settlement tokens are "-R" and a party letter; in these cases '*' and '?' deny any letter,
    // and "-R01" matches no letter.
    struct Party {
        const char* extras;
        char kto;
        bool denied;
    };
    const Party parties[] = {
        {"-RO", 'O', true}, {"-RO", 'D', false}, {"-R*", 'F', true}, {"-R?", 'P', true}, {"-R01", 'O', false},
    };
    for (const Party& p : parties) {
        set({"1", "", "", p.extras});
        EXPECT_EQ(settlements_denied(p.kto), p.denied) << p.extras << " " << p.kto;
    }
    set({"1", "", "", "+K* -NOU RAMPA"});
    EXPECT_TRUE(settlements_open());
    // PRAWA2 finds whole tokens of the list, including ones that carry their own sign; an empty
    // token is never found.
    EXPECT_TRUE(PRAWA2("-NOU"));
    EXPECT_TRUE(PRAWA2("RAMPA"));
    EXPECT_FALSE(PRAWA2("POJEMNIK"));
    EXPECT_FALSE(PRAWA2(""));

    set({"1", "", "", "", "(R)Nowak Anna"});
    // A name beginning "(R)" marks the session as restricted.
    EXPECT_TRUE(is_restricted());
}

}  // namespace
