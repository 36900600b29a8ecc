// The KSeF client and the firm's send queue against the simulator, a real process on loopback.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "exchange/ksef_answers.h"
#include "exchange/ksef_client.h"
#include "exchange/ksef_config.h"
#include "exchange/ksef_queue.h"
#include "exchange/qr.h"
#include "exchange/crypto.h"
#include "invoices.h"
#include "sim_process.h"

namespace sklad::exchange {
namespace {

namespace fs = std::filesystem;
using sklad::testing::kSimToken;
using sklad::testing::SimProcess;

// Each call gives an empty folder under the system temp directory. The name carries this process's
// id, so test processes running at once get separate folders, and anything left under the same
// name by an earlier run is removed first.
fs::path fresh_folder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("sklad-ksef-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each rejected form breaks one rule: a changed last check character, lower-case hex, no dash
// before the check, the empty string, and an underscore as separator.
TEST(KsefNumber, ChecksLengthShapeAndCrc) {
    EXPECT_TRUE(ksef_number_valid("5265877635-20250826-0100001AF629-AF"));  // the ministry's example
    for (const char* bad : {"5265877635-20250826-0100001AF629-AE", "5265877635-20250826-0100001af629-AF",
                            "5265877635-20250826-0100001AF629AF", "", "5265877635_20250826-0100001AF629-AF"})
        EXPECT_FALSE(ksef_number_valid(bad)) << bad;
}

// The ministry's answers in an unexpected shape give a transient error, never a wrong code or
// undefined behaviour (a code of 4.4e20 once reached an int conversion).
TEST(KsefAnswers, CodesThatAreNotWholeNumbersAreNotTrusted) {
    // When the status carries extensions.originalKsefNumber, as a duplicate's 440 does, that
    // number wins over the top-level ksefNumber; a status without a code gives code 0 rather than
    // an error.
    EXPECT_EQ(parse_invoice_status(R"({"status":{"code":440,"extensions":{"originalKsefNumber":"N1"}},"ksefNumber":"N0"})").ksef_number, "N1");
    EXPECT_EQ(parse_invoice_status(R"({"status":{"description":"x"}})").code, 0);
    // Too large or too negative for an int, a string, a fraction, a status that is an array, and a
    // body that is not JSON all throw KsefError.
    for (const char* body : {R"({"status":{"code":440000000000000329737}})", R"({"status":{"code":-3000000000}})",
                             R"({"status":{"code":"440"}})", R"({"status":{"code":4.5}})", R"({"status":[]})", "not json"})
        EXPECT_THROW(parse_invoice_status(body), KsefError) << body;
    // In the error text a code that is not a usable integer becomes 0, while the description is
    // kept.
    EXPECT_EQ(ksef_error_text(R"({"exception":{"exceptionDetailList":[{"exceptionCode":1e30,"exceptionDescription":"x"}]}})"), "0 x");
    EXPECT_EQ(ksef_error_text(R"({"exception":{"exceptionDetailList":[{"exceptionCode":21405,"exceptionDescription":"x"}]}})"), "21405 x");
}

// The link is the base URL, then invoice/NIP/the date as DD-MM-YYYY/the unpadded Base64URL of the
// SHA-256 of the XML; 1 February 2026 becomes 01-02-2026, and the base's trailing slash is not
// doubled.
TEST(KodI, LinkFromNipDateAndTheXmlHash) {
    // SHA-256 of "abc" is a published test vector.
    EXPECT_EQ(kod_i_url("https://qr-test.ksef.mf.gov.pl/", "1111111111", platform::Date::from_ymd(2026, 2, 1), "abc"),
              "https://qr-test.ksef.mf.gov.pl/invoice/1111111111/01-02-2026/ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0");
    // QR sizes are 17 plus 4 per version, so version 1 is 21 modules wide.
    QrSymbol q = qr_encode(kod_i_url(kQrProduction, "5261040828", platform::Date::from_ymd(2026, 12, 31), sample_xml("FV/1")));
    ASSERT_GE(q.size, 21);
    EXPECT_EQ((q.size - 17) % 4, 0);  // a QR version's size
    // The finder pattern's dark corner and its light ring.
    EXPECT_TRUE(q.at(0, 0) && q.at(6, 6) && q.at(q.size - 1, 0) && q.at(0, q.size - 1));
    // (1,1) lies on the light ring inside the top-left finder pattern, and (7,7) on the light
    // separator around it.
    EXPECT_FALSE(q.at(1, 1) || q.at(7, 7));
}

TEST(KsefConfig, TokenPerFirmFromThisComputersFile) {
    fs::path dir = fresh_folder("config");
    // Lines starting with # are skipped, CRLF endings and spaces around = are accepted, a
    // token.NIP entry overrides the plain token for that NIP, and a line without = is ignored.
    std::ofstream(dir / "ksef") << "# this computer\r\nurl = http://127.0.0.1:9/v2\r\ntoken=ALL\ntoken.5261040828=FIRM-A\nbroken line\n";
    auto a = read_ksef_settings("5261040828", dir / "ksef");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->token, "FIRM-A");
    EXPECT_EQ(a->api_url, "http://127.0.0.1:9/v2");
    EXPECT_EQ(read_ksef_settings("7740001454", dir / "ksef")->token, "ALL");
    // With only a per-firm token in the file, another NIP gets no settings at all, and a file
    // without url gives the production address.
    std::ofstream(dir / "ksef") << "token.5261040828=FIRM-A\n";
    EXPECT_FALSE(read_ksef_settings("7740001454", dir / "ksef"));
    EXPECT_EQ(read_ksef_settings("5261040828", dir / "ksef")->api_url, kKsefProduction);
    EXPECT_FALSE(read_ksef_settings("5261040828", dir / "missing"));
    fs::remove_all(dir);
}

// KOD II with both kinds of offline key (test keys made for these cases, serial 01F20A5D352AE590):
// the link as the ministry prints it, signed over the link without the scheme.
TEST(KodII, SignedLinkWithRsaPssAndEcdsaKeys) {
    const std::string hash = "UtQp9Gpc51y-u3xApZjIjgkpZ01js-J8KflSPW8WzIE";
    const std::string path = "qr-test.ksef.mf.gov.pl/certificate/Nip/1111111111/1111111111/01F20A5D352AE590/" + hash;
    for (const char* kind : {"rsa", "ec"}) {
        const fs::path dir = fs::path(SKLAD_TESTS_DIR) / "exchange" / "offline";
        OfflineCertificate cert{read_file(dir / (std::string(kind) + ".crt")), read_file(dir / (std::string(kind) + ".key"))};
        const std::string url = kod_ii_url(std::string(kQrTest) + "/", "1111111111", "1111111111", cert, hash);
        ASSERT_EQ(url.rfind("https://" + path + "/", 0), 0u) << url;
        std::string sig = url.substr(8 + path.size() + 1);
        EXPECT_EQ(sig.find_first_of("+/="), std::string::npos) << "Base64URL without padding";
        // Base64URL is turned back into standard Base64: - to +, _ to /, then = up to a multiple
        // of 4. For example, 64 signature bytes take 86 characters, and two = make 88.
        for (char& c : sig) c = c == '-' ? '+' : c == '_' ? '/' : c;
        while (sig.size() % 4) sig += '=';
        const std::string raw = base64_decode(sig);
        if (std::string(kind) == "ec") {
            EXPECT_EQ(raw.size(), 64u) << "R || S, not DER";
        }
        // The signature must verify against the certificate for the exact path, and fail once one
        // character is appended.
        EXPECT_TRUE(verify_for_qr(cert.certificate_pem, path, raw)) << kind;
        EXPECT_FALSE(verify_for_qr(cert.certificate_pem, path + "x", raw)) << kind;
        EXPECT_NO_THROW(qr_encode(url));
    }
    // PEM text that cannot be parsed gives CryptoError rather than a link.
    EXPECT_THROW(kod_ii_url(kQrTest, "1", "1", OfflineCertificate{"not a certificate", "not a key"}, hash), CryptoError);
}

TEST(KsefConfig, OfflineCertificatePerFirmFromThisComputersFile) {
    fs::path dir = fresh_folder("offline");
    const fs::path keys = fs::path(SKLAD_TESTS_DIR) / "exchange" / "offline";
    // The per-firm pair names readable files; the plain pair, which applies to every other NIP,
    // names a key file that is never created.
    std::ofstream(dir / "ksef") << "token=T\noffline_certificate.5261040828=" << (keys / "ec.crt").string()
                                << "\noffline_key.5261040828=" << (keys / "ec.key").string() << "\n"
                                << "offline_certificate=" << (keys / "rsa.crt").string() << "\noffline_key=" << (dir / "gone.key").string()
                                << "\n";
    auto firm = read_offline_certificate("5261040828", dir / "ksef");
    ASSERT_TRUE(firm);
    EXPECT_EQ(firm->certificate_pem, read_file(keys / "ec.crt"));
    EXPECT_EQ(firm->private_key_pem, read_file(keys / "ec.key"));
    EXPECT_FALSE(read_offline_certificate("7740001454", dir / "ksef")) << "a key file that cannot be read gives KOD I only";
    EXPECT_FALSE(read_offline_certificate("5261040828", dir / "missing"));
    fs::remove_all(dir);
}

TEST(KsefClient, SendsNumbersAndReceiptsRefusesBadDocumentsAndDuplicates) {
    SimProcess sim;
    KsefClient c(sim.settings());
    c.authenticate();
    c.open_session();
    // One session carries all three sendings: a valid invoice, one the schema refuses, and the
    // first invoice again.
    std::string ref = c.send_invoice(sample_xml("FV/1/02/2026"));
    KsefInvoiceStatus st = c.wait_for(ref);
    EXPECT_EQ(st.code, 200) << st.description;
    EXPECT_TRUE(ksef_number_valid(st.ksef_number)) << st.ksef_number;
    EXPECT_NE(c.upo(ref).find("<NumerKSeFDokumentu>" + st.ksef_number + "<"), std::string::npos);

    // Not valid by the schema: refused with the schema's reason.
    std::string bad = sample_xml("FV/2/02/2026");
    // 14 is the length of "<P_12>8</P_12>", so exactly that element is replaced.
    bad.replace(bad.find("<P_12>8</P_12>"), 14, "<P_12>9</P_12>");
    KsefInvoiceStatus refused = c.wait_for(c.send_invoice(bad));
    EXPECT_EQ(refused.code, 450);
    EXPECT_NE(refused.description.find("P_12"), std::string::npos) << refused.description;

    // The same invoice again: a duplicate naming the first one's number.
    KsefInvoiceStatus dup = c.wait_for(c.send_invoice(sample_xml("FV/1/02/2026")));
    // 440 marks the duplicate, and it names the number the first sending got.
    EXPECT_EQ(dup.code, 440);
    EXPECT_EQ(dup.ksef_number, st.ksef_number);
    c.close_session();
}

// Failure modes: the entry stays waiting with the reason and a back-off, and goes on the next try.
TEST(KsefQueue, TransientFailuresWaitWithBackoffThenSend) {
    // Each case gives a simulator mode as JSON, whether to send a wrong token, a text the stored
    // error must contain, and a client timeout in milliseconds; 0 keeps the simulator settings'
    // 3000 ms.
    struct Case {
        const char* what;
        const char* mode;
        bool wrong_token;
        const char* reason;
        int timeout_ms;
    } cases[] = {
        {"503", R"({"fail503": 1})", false, "503", 0},
        {"time-out", R"({"delay_ms": 2000, "delay_count": 1})", false, "in time", 300},
        {"still processing", R"({"hold": true})", false, "still processing", 0},
        {"wrong token", "{}", true, "token", 0},
    };
    SimProcess sim;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = fresh_folder(std::string("transient") + std::to_string(n));
        KsefQueue q(dir);
        // n counts from 1 before use, so the cases send FV/1 to FV/4 of 03/2026 in order, and the
        // held one is FV/3.
        std::string number = "FV/" + std::to_string(++n) + "/03/2026";
        std::string id = q.add("FV " + number, sample_xml(number));
        KsefSettings s = sim.settings();
        if (c.timeout_ms) s.timeout = std::chrono::milliseconds(c.timeout_ms);
        // Three polls bound how long a document still being processed is waited for before the
        // pass defers it.
        s.poll_attempts = 3;
        if (c.wrong_token) s.token = "NOT-THE-TOKEN";
        sim.mode(c.mode);
        // The time passed to send_due is the clock the queue judges against, not the real time;
        // its first pass at 1000 must defer the one entry.
        QueuePass p = q.send_due(s, 1000);
        EXPECT_EQ(p.deferred, 1);
        auto e = q.find(id);
        EXPECT_EQ(e->state, QueueState::Waiting);
        EXPECT_NE(e->error.find(c.reason), std::string::npos) << e->error;
        EXPECT_EQ(e->next_try, 1000 + KsefQueue::backoff(1));
        // Not before its time, even with the ministry back.
        sim.mode("{}");
        s = sim.settings();
        // Both passes run only after the ministry is back, at 1030 and at 1061, around the next
        // try of 1000 plus backoff(1). The first must send nothing and the second must send, so
        // that next try lies after 1030 and by 1061.
        EXPECT_EQ(q.send_due(s, 1030).sent, 0);
        EXPECT_EQ(q.find(id)->state, QueueState::Waiting);
        EXPECT_EQ(q.send_due(s, 1061).sent, 1);
        e = q.find(id);
        EXPECT_EQ(e->state, QueueState::Sent);
        EXPECT_TRUE(ksef_number_valid(e->ksef_number));
        EXPECT_NE(read_file(q.upo_path(id)).find(e->ksef_number), std::string::npos);
        // The firm's token is in no file of the queue, whatever happened.
        for (const auto& f : fs::directory_iterator(dir)) EXPECT_EQ(read_file(f.path()).find(kSimToken), std::string::npos) << f.path();
        fs::remove_all(dir);
    }
    // A sending that timed out while being processed was not sent twice.
    EXPECT_EQ(sim.received().find("\"FV/3/03/2026\":2"), std::string::npos) << sim.received();
}

TEST(KsefQueue, RejectionKeepsTheMinistrysReasonAndDoesNotBlockTheNext) {
    SimProcess sim;
    fs::path dir = fresh_folder("reject");
    KsefQueue q(dir);
    std::string bad = sample_xml("FV/1/04/2026");
    // A NIP starting with 0 gets the document refused; 21 is the length of the replaced element.
    bad.replace(bad.find("<NIP>7740001454</NIP>"), 21, "<NIP>0740001454</NIP>");
    std::string a = q.add("FV 1/04/2026", bad);
    std::string b = q.add("FV 2/04/2026", sample_xml("FV/2/04/2026"));
    // Sent earlier by another program: the queue takes the number the ministry already gave.
    KsefClient other(sim.settings());
    other.authenticate();
    other.open_session();
    std::string earlier = other.wait_for(other.send_invoice(sample_xml("FV/3/04/2026"))).ksef_number;
    // The third entry is queued after another client has already sent the same invoice, so the
    // pass meets a duplicate and must store the earlier number as Sent.
    std::string c = q.add("FV 3/04/2026", sample_xml("FV/3/04/2026"));
    QueuePass p = q.send_due(sim.settings(), 1000);
    EXPECT_EQ(p.rejected, 1);
    EXPECT_EQ(p.sent, 2);
    EXPECT_EQ(q.find(a)->state, QueueState::Rejected);
    EXPECT_NE(q.find(a)->error.find("450"), std::string::npos) << q.find(a)->error;
    EXPECT_EQ(q.find(b)->state, QueueState::Sent);
    EXPECT_EQ(q.find(c)->state, QueueState::Sent);
    EXPECT_EQ(q.find(c)->ksef_number, earlier);
    // A rejected entry is not sent again.
    EXPECT_EQ(q.send_due(sim.settings(), 5000).rejected, 0);
    fs::remove_all(dir);
}

// Two copies of the program share the data folder: one sends, the other finds it busy or done,
// and no invoice reaches the ministry twice.
TEST(KsefQueue, TwoCopiesNeverSendOneInvoiceTwice) {
    SimProcess sim;
    sim.mode(R"({"processing_polls": 3})");
    fs::path dir = fresh_folder("copies");
    const int kInvoices = 8;
    {
        // The queue that adds the invoices goes out of scope before the fork, so each child opens
        // the folder afresh.
        KsefQueue q(dir);
        for (int i = 1; i <= kInvoices; ++i) q.add("FV " + std::to_string(i), sample_xml("FV/" + std::to_string(i) + "/05/2026"));
    }
    KsefSettings s = sim.settings();
    pid_t children[2];
    for (pid_t& child : children) {
        // Each child runs passes at the same fixed time 1000 until no entry is Waiting, then exits
        // with 0. After 60 real seconds it gives up with 1; _exit leaves the parent's gtest state
        // and destructors alone.
        child = fork();
        if (child == 0) {
            KsefQueue q(dir);
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < give_up) {
                q.send_due(s, 1000);
                bool waiting = false;
                for (const auto& e : q.list()) waiting = waiting || e.state == QueueState::Waiting;
                if (!waiting) _exit(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            _exit(1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended abnormally or gave up fails the test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    KsefQueue q(dir);
    std::set<std::string> numbers;
    for (const auto& e : q.list()) {
        EXPECT_EQ(e.state, QueueState::Sent) << e.id << " " << e.error;
        numbers.insert(e.ksef_number);
    }
    // Eight different numbers mean no two entries share one.
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kInvoices));
    std::string received = sim.received();
    for (int i = 1; i <= kInvoices; ++i)
        EXPECT_NE(received.find("\"FV/" + std::to_string(i) + "/05/2026\":1"), std::string::npos) << received;
    fs::remove_all(dir);
}

// Copies that queue the same stored documents at once (the listener and another copy's catch-up)
// leave each document in the queue once.
TEST(KsefQueue, CopiesQueueingOneDocumentAddItOnce) {
    fs::path dir = fresh_folder("keys");
    const int kDocuments = 20;
    pid_t children[3];
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            KsefQueue q(dir);
            // The third argument is the document's key, and all three children add the same 20
            // keys.
            for (int i = 1; i <= kDocuments; ++i) q.add("FV-" + std::to_string(i), "<Faktura/>", "26\\02|FV |" + std::to_string(i));
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> keys;
    const auto entries = KsefQueue(dir).list();
    for (const auto& e : entries) keys.insert(e.key);
    // Twenty entries with twenty different keys mean each document was added once, however the
    // children interleaved.
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(kDocuments));
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kDocuments));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sklad::exchange
