/*
 * Answers HTTP requests as a simulated KSeF API. handle splits the path, drops an optional leading
 * v2, and matches it segment by segment against each endpoint in turn. All remembered data lives
 * in one State object guarded by a single mutex, and that mutex is held for the rest of each
 * request once any injected delay is over. A client goes through these steps in order: challenge,
 * ksef-token, auth status, redeem, open a session, send invoices, poll their status and fetch the
 * UPO. Each step checks a token or reference that an earlier step returned.
 */
#include "tools/ksef_sim/api.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "exchange/crypto.h"
#include "exchange/fa3_schema.h"
#include "exchange/ksef_client.h"
#include "tools/ksef_sim/keys.h"

namespace ksef_sim {

namespace ex = sklad::exchange;
using nlohmann::json;

namespace {

Response reply(int status, const json& body) { return {status, "application/json", body.dump()}; }

// Every error in this file shares this exception and exceptionDetailList shape; code goes out as a
// JSON number, and 0 is used where no domain code applies.
Response error(int status, int code, const std::string& text) {
    return reply(status, {{"exception", {{"exceptionDetailList", json::array({{{"exceptionCode", code}, {"exceptionDescription", text}}})}}}});
}

// Gives the UTC time to whole seconds with a literal Z suffix, and is used for every timestamp the
// simulator reports.
std::string now_iso() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return buf;
}

// Gives the UTC date as eight digits with no separators; it starts every reference from next and
// is part of each KSeF number.
std::string today() {
    std::time_t t = std::time(nullptr);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", std::gmtime(&t));
    return buf;
}

// The text of the first <tag>...</tag>; enough for documents already valid by the schema.
std::string element(const std::string& xml, const std::string& tag) {
    auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos) return "";
    // Only a bare opening tag matches, so an element written with attributes or a namespace prefix
    // yields an empty string; for "<P_2>A1</P_2>" and tag P_2, a moves past the five characters of
    // "<P_2>" and the result is "A1".
    a += tag.size() + 2;
    return xml.substr(a, xml.find("</" + tag + ">", a) - a);
}

// Empty segments are dropped, so "/v2//auth/challenge/" yields v2, auth, challenge, and doubled or
// trailing slashes do not change routing.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < path.size()) {
        auto j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

}  // namespace

// Holds everything the simulator remembers; handle reads and writes it only while holding m.
struct Api::State {
    State(std::string n, std::string t) : nip(std::move(n)), token(std::move(t)) {}
    std::string nip, token;
    ex::Fa3Schema schema;
    // The key pair is made once per State, so the published certificate and every ciphertext
    // clients send belong to this run.
    KeyPair keys = make_key_pair();
    std::mutex m;
    // One counter feeds both next and ksef_number, so no two identifiers of any kind share a
    // counter value.
    long long counter = 0;
    std::map<std::string, long long> challenges;  // challenge -> its timestamp
    // Records one authentication attempt, keyed by its operation token; code stays 200 unless the
    // token or context check failed, and redeemed lets the attempt yield an access token only
    // once.
    struct AuthOp {
        std::string reference;
        int code = 200;
        std::string description;
        bool redeemed = false;
    };
    std::map<std::string, AuthOp> operations;  // operation token -> its state
    // Holds the access tokens issued by redeem; every endpoint after the bearer check requires one
    // of these.
    std::set<std::string> access;
    // key and iv are the decrypted AES key and IV, checked at 32 and 16 bytes; ordinal numbers
    // this session's invoices from 1; open turns false on close.
    struct Session {
        std::string key, iv;
        int ordinal = 0;
        bool open = true;
    };
    std::map<std::string, Session> sessions;
    // Kept for every submission whatever its outcome; ksef is set only on success, original_ksef
    // only for a duplicate, and polls_left counts the status polls still answered with 150.
    struct Invoice {
        std::string session;
        int ordinal = 0;
        int code = 200;
        std::string description;
        std::vector<std::string> details;
        std::string ksef, original_ksef, number, issued, hash, received_at;
        int polls_left = 0;
    };
    std::map<std::string, Invoice> invoices;
    std::map<std::string, std::string> issued_numbers;  // seller NIP + invoice number -> KSeF number
    std::map<std::string, int> received;                // invoice number -> times sent
    // These are set by POST /sim/mode: fail503 and delay_count count down once per affected
    // request, reject is a code forced onto otherwise valid invoices, and processing_polls seeds
    // each new invoice's polls_left.
    int fail503 = 0, delay_ms = 0, delay_count = 0, reject = 0, processing_polls = 0;
    bool hold = false;  // every invoice stays "being processed"

    // For a counter that becomes 10 with kind AU, the result is the day's eight digits, then AU,
    // then 00000000000A.
    std::string next(const char* kind) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s-%s-%012llX", today().c_str(), kind, ++counter);
        return buf;
    }
    std::string ksef_number() {
        char tech[16];
        // Adding the offset fixes the leading digits, so a counter of 7 prints as 010000000007.
        std::snprintf(tech, sizeof tech, "%012llX", 0x010000000000LL + ++counter);
        std::string data = nip + "-" + today() + "-" + tech;
        char check[4];
        std::snprintf(check, sizeof check, "%02X", ex::ksef_crc8(data));
        return data + "-" + check;
    }
    bool bearer(const Request& r, const std::set<std::string>& valid) const {
        auto it = r.headers.find("authorization");
        // The header must begin with "Bearer " and the rest must equal one of the tokens in valid.
        return it != r.headers.end() && it->second.rfind("Bearer ", 0) == 0 && valid.count(it->second.substr(7));
    }
    std::string bearer_token(const Request& r) const {
        auto it = r.headers.find("authorization");
        // Takes whatever follows the first seven characters, the length of "Bearer ", and gives an
        // empty string when the header is absent or shorter.
        return it == r.headers.end() || it->second.size() < 7 ? "" : it->second.substr(7);
    }
    // The receipt repeats the KSeF number, invoice number, issue date, arrival time and the hash
    // the client declared, under this NIP and the given session reference.
    std::string upo(const Invoice& inv, const std::string& session) const {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Potwierdzenie xmlns=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\">\n"
               "  <NazwaPodmiotuPrzyjmujacego>Symulator KSeF</NazwaPodmiotuPrzyjmujacego>\n"
               "  <NumerReferencyjnySesji>" + session + "</NumerReferencyjnySesji>\n"
               "  <Uwierzytelnienie><IdKontekstu><Nip>" + nip + "</Nip></IdKontekstu></Uwierzytelnienie>\n"
               "  <NazwaStrukturyLogicznej>Schemat_FA(3)_v1-0E.xsd</NazwaStrukturyLogicznej>\n  <KodFormularza>FA (3)</KodFormularza>\n"
               "  <Dokument>\n    <NipSprzedawcy>" + nip + "</NipSprzedawcy>\n    <NumerKSeFDokumentu>" + inv.ksef +
               "</NumerKSeFDokumentu>\n    <NumerFaktury>" + inv.number + "</NumerFaktury>\n    <DataWystawieniaFaktury>" + inv.issued +
               "</DataWystawieniaFaktury>\n    <DataPrzeslaniaDokumentu>" + inv.received_at + "</DataPrzeslaniaDokumentu>\n"
               "    <SkrotDokumentu>" + inv.hash + "</SkrotDokumentu>\n    <TrybWysylki>Online</TrybWysylki>\n  </Dokument>\n</Potwierdzenie>\n";
    }
};

Api::Api(std::string nip, std::string token) : st_(std::make_unique<State>(std::move(nip), std::move(token))) {}
Api::~Api() = default;

Response Api::handle(const Request& req) {
    std::vector<std::string> p = split(req.path);
    // Because the v2 prefix is optional, /v2/auth/challenge and /auth/challenge route alike.
    if (!p.empty() && p[0] == "v2") p.erase(p.begin());
    // A pattern matches only paths with the same number of segments; "*" matches any one segment,
    // which handlers then read from p by index.
    auto is = [&](std::initializer_list<const char*> want) {
        if (p.size() != want.size()) return false;
        std::size_t i = 0;
        for (const char* w : want) {
            if (*w != '*' && p[i] != w) return false;
            ++i;
        }
        return true;
    };
    State& s = *st_;

    // The sim endpoints come before failure injection, so a test can always change or read the
    // mode even while 503s or delays are pending.
    if (is({"sim", "mode"}) && req.method == "POST") {
        json j = json::parse(req.body, nullptr, false);
        std::lock_guard lock(s.m);
        // Each POST replaces the whole mode: a field left out of the body goes back to 0 or false.
        s.fail503 = j.value("fail503", 0);
        s.delay_ms = j.value("delay_ms", 0);
        s.delay_count = j.value("delay_count", 0);
        s.reject = j.value("reject", 0);
        s.processing_polls = j.value("processing_polls", 0);
        s.hold = j.value("hold", false);
        return reply(200, json::object());
    }
    if (is({"sim", "received"})) {
        std::lock_guard lock(s.m);
        return reply(200, json(s.received));
    }

    int delay = 0;
    {
        std::lock_guard lock(s.m);
        // With fail503 set to 2, the next two requests get 503 and the third proceeds normally.
        if (s.fail503 > 0) {
            --s.fail503;
            return {503, "text/plain", "Service Unavailable"};
        }
        if (s.delay_count > 0) {
            --s.delay_count;
            delay = s.delay_ms;
        }
    }
    // The sleep runs with the mutex released, so other requests are not held up by it.
    if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::lock_guard lock(s.m);

    if (is({"security", "public-key-certificates"}) && req.method == "GET") {
        std::string cert = ex::base64(s.keys.certificate_der);
        return reply(200, json::array({{{"certificate", cert}, {"certificateId", "sim-1"}, {"publicKeyId", "sim-1"}, {"validFrom", now_iso()},
                                        {"validTo", "2050-01-01T00:00:00Z"}, {"usage", {"KsefTokenEncryption", "SymmetricKeyEncryption"}}}}));
    }
    if (is({"auth", "challenge"}) && req.method == "POST") {
        std::string c = s.next("CR");
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        // The millisecond value is what the client must join to its token, so it is stored under
        // the challenge string.
        s.challenges[c] = ms;
        return reply(200, {{"challenge", c}, {"timestamp", now_iso()}, {"timestampMs", ms}, {"clientIp", "127.0.0.1"}});
    }
    if (is({"auth", "ksef-token"}) && req.method == "POST") {
        json j = json::parse(req.body, nullptr, false);
        if (j.is_discarded() || !j.contains("challenge") || !j.contains("encryptedToken") || !j.contains("contextIdentifier"))
            return error(400, 21405, "Błąd walidacji danych wejściowych.");
        auto c = s.challenges.find(j.value("challenge", std::string()));
        if (c == s.challenges.end()) return error(400, 21112, "Nieprawidłowy challenge.");
        State::AuthOp op;
        op.reference = s.next("AU");
        std::string plain;
        // A ciphertext that fails to decode or decrypt leaves plain empty, which then fails the
        // comparison just as a wrong token does.
        try {
            plain = ex::rsa_oaep_decrypt(s.keys.private_pem, ex::base64_decode(j.value("encryptedToken", std::string())));
        } catch (const std::exception&) {
            plain.clear();
        }
        // The plaintext must be the token, a bar and the challenge's timestampMs, so token abc
        // with timestamp 5 gives "abc|5". A wrong token or NIP is not refused here: the request
        // still gets 202, and the failure shows as code 450 when the status is read.
        if (plain != s.token + "|" + std::to_string(c->second) || j["contextIdentifier"].value("value", std::string()) != s.nip) {
            op.code = 450;
            op.description = "Uwierzytelnianie zakończone niepowodzeniem z powodu błędnego tokenu";
        }
        // The challenge is erased whether the check passed or failed.
        s.challenges.erase(c);  // a challenge serves once
        // The client sends this operation token as bearer for status and redeem, while the
        // reference number goes into the status path.
        std::string operation = s.next("OP");
        s.operations[operation] = op;
        return reply(202, {{"referenceNumber", op.reference}, {"authenticationToken", {{"token", operation}, {"validUntil", "2050-01-01T00:00:00Z"}}}});
    }
    if (is({"auth", "*"}) && req.method == "GET") {
        auto op = s.operations.find(s.bearer_token(req));
        // The bearer operation token and the reference in the path must belong to the same
        // attempt.
        if (op == s.operations.end() || op->second.reference != p[1]) return error(401, 0, "Unauthorized");
        return reply(200, {{"startDate", now_iso()}, {"authenticationMethod", "Token"},
                           {"authenticationMethodInfo", {{"category", "Token"}, {"code", "token"}, {"displayName", "Token KSeF"}}},
                           {"status", {{"code", op->second.code}, {"description", op->second.code == 200 ? "Uwierzytelnianie zakończone sukcesem" : op->second.description}}}});
    }
    if (is({"auth", "token", "redeem"}) && req.method == "POST") {
        auto op = s.operations.find(s.bearer_token(req));
        // An access token is issued only once per successful attempt; a second redeem, or one
        // after a failed check, gets this error.
        if (op == s.operations.end() || op->second.code != 200 || op->second.redeemed) return error(400, 21301, "Brak autoryzacji.");
        op->second.redeemed = true;
        std::string token = s.next("AT");
        s.access.insert(token);
        return reply(200, {{"accessToken", {{"token", token}, {"validUntil", "2050-01-01T00:00:00Z"}}},
                           {"refreshToken", {{"token", s.next("RT")}, {"validUntil", "2050-01-01T00:00:00Z"}}}});
    }

    // Every endpoint below needs an access token from redeem.
    if (!s.bearer(req, s.access)) return error(401, 0, "Unauthorized");

    if (is({"sessions", "online"}) && req.method == "POST") {
        json j = json::parse(req.body, nullptr, false);
        if (j.is_discarded() || !j.contains("formCode") || j["formCode"].value("systemCode", std::string()) != "FA (3)")
            return error(400, 21405, "Nieobsługiwany formularz.");
        State::Session ses;
        try {
            // Any decoding or decryption failure leaves key or iv at the wrong size, and the size
            // check below turns that into the rejection.
            ses.key = ex::rsa_oaep_decrypt(s.keys.private_pem, ex::base64_decode(j["encryption"].value("encryptedSymmetricKey", std::string())));
            ses.iv = ex::base64_decode(j["encryption"].value("initializationVector", std::string()));
        } catch (const std::exception&) {
        }
        if (ses.key.size() != 32 || ses.iv.size() != 16) return error(400, 21405, "Błąd odszyfrowania klucza.");
        std::string ref = s.next("SO");
        s.sessions[ref] = ses;
        return reply(201, {{"referenceNumber", ref}, {"validUntil", "2050-01-01T00:00:00Z"}});
    }
    if (is({"sessions", "online", "*", "invoices"}) && req.method == "POST") {
        // An unknown or closed session refuses new invoices; status and UPO requests do not look
        // at open.
        auto ses = s.sessions.find(p[2]);
        if (ses == s.sessions.end() || !ses->second.open) return error(400, 21180, "Sesja nie istnieje lub jest zamknięta.");
        json j = json::parse(req.body, nullptr, false);
        if (j.is_discarded()) return error(400, 21405, "Błąd walidacji danych wejściowych.");
        State::Invoice inv;
        inv.session = p[2];
        // Ordinals count every submission that reaches this point, including ones whose checks
        // fail later.
        inv.ordinal = ++ses->second.ordinal;
        inv.received_at = now_iso();
        inv.hash = j.value("invoiceHash", std::string());
        std::string xml;
        try {
            std::string cipher = ex::base64_decode(j.value("encryptedInvoiceContent", std::string()));
            // The ciphertext hash is checked before decryption, and a mismatch is thrown into the
            // same catch as a decryption failure, so both end as 435.
            if (ex::base64(ex::sha256(cipher)) != j.value("encryptedInvoiceHash", std::string())) throw std::runtime_error("hash");
            xml = ex::aes256cbc_decrypt(ses->second.key, ses->second.iv, cipher);
        } catch (const std::exception&) {
            inv.code = 435;
            inv.description = "Błąd odszyfrowania pliku";
        }
        // Both the hash and the byte length of the decrypted XML must match what the client
        // declared; a missing invoiceSize counts as 0.
        if (inv.code == 200 && (ex::base64(ex::sha256(xml)) != inv.hash || static_cast<long long>(xml.size()) != j.value("invoiceSize", 0LL))) {
            inv.code = 430;
            inv.description = "Błąd weryfikacji pliku faktury";
            inv.details = {"Skrót lub rozmiar faktury nie zgadza się z przesłanym plikiem"};
        }
        if (inv.code == 200) {
            auto errs = s.schema.errors(xml);
            if (!errs.empty()) {
                inv.code = 450;
                inv.description = "Błąd weryfikacji semantyki dokumentu faktury";
                inv.details = errs;
            }
        }
        if (inv.code == 200) {
            inv.number = element(xml, "P_2");
            inv.issued = element(xml, "P_1");
            // The count rises for every schema-valid invoice before the seller, reject and
            // duplicate checks, so refused sends also show in /sim/received.
            ++s.received[inv.number];
            // The first NIP element in the document is taken as the seller's.
            std::string seller = element(xml, "NIP");
            auto dup = s.issued_numbers.find(seller + "|" + inv.number);
            // The order of checks decides the result: a wrong seller gives 410 even when reject is
            // set, and a forced reject takes precedence over a duplicate.
            if (seller != s.nip) {
                inv.code = 410;
                inv.description = "Nieprawidłowy zakres uprawnień";
            } else if (s.reject) {
                inv.code = s.reject;
                inv.description = "Odrzucona przez symulator (kod " + std::to_string(s.reject) + ")";
            } else if (dup != s.issued_numbers.end()) {
                inv.code = 440;
                inv.description = "Duplikat faktury";
                inv.original_ksef = dup->second;
            } else {
                inv.ksef = s.ksef_number();
                // Only a success records seller and number, so an invoice that was refused can be
                // sent again and still get its first KSeF number.
                s.issued_numbers[seller + "|" + inv.number] = inv.ksef;
            }
        }
        // The current processing_polls is copied here, so a later mode change does not affect
        // invoices already stored.
        inv.polls_left = s.processing_polls;
        std::string ref = s.next("EE");
        s.invoices[ref] = inv;
        // Every outcome answers 202 with a reference; a failure shows only when the status is
        // polled.
        return reply(202, {{"referenceNumber", ref}});
    }
    if (is({"sessions", "*", "invoices", "*"}) && req.method == "GET") {
        auto it = s.invoices.find(p[3]);
        if (it == s.invoices.end() || it->second.session != p[1]) return error(400, 21405, "Nie znaleziono faktury.");
        State::Invoice& inv = it->second;
        json status;
        // With processing_polls at 2, the first two polls answer 150 and the third shows the final
        // status; under hold, polls still count down but every answer stays 150.
        if (s.hold || inv.polls_left > 0) {
            if (inv.polls_left > 0) --inv.polls_left;
            status = {{"code", 150}, {"description", "Trwa przetwarzanie"}};
        } else {
            status = {{"code", inv.code}, {"description", inv.code == 200 ? "Sukces" : inv.description}};
            if (!inv.details.empty()) status["details"] = inv.details;
            if (inv.code == 440) status["extensions"] = {{"originalSessionReferenceNumber", inv.session}, {"originalKsefNumber", inv.original_ksef}};
        }
        json r = {{"ordinalNumber", inv.ordinal}, {"referenceNumber", p[3]}, {"invoiceHash", inv.hash}, {"invoicingDate", inv.received_at}, {"status", status}};
        if (!inv.number.empty()) r["invoiceNumber"] = inv.number;
        // The KSeF number appears only once processing is over and the result is success.
        if (inv.code == 200 && status["code"] == 200) r["ksefNumber"] = inv.ksef;
        return reply(200, r);
    }
    if (is({"sessions", "*", "invoices", "*", "upo"}) && req.method == "GET") {
        auto it = s.invoices.find(p[3]);
        // The UPO exists only for a successful invoice in the named session, once its polls have
        // run out and while hold is off.
        if (it == s.invoices.end() || it->second.session != p[1] || it->second.code != 200 || it->second.polls_left > 0 || s.hold)
            return error(400, 21178, "UPO nie jest dostępne.");
        return {200, "application/xml", s.upo(it->second, p[1])};
    }
    if (is({"sessions", "online", "*", "close"}) && req.method == "POST") {
        auto ses = s.sessions.find(p[2]);
        if (ses == s.sessions.end()) return error(400, 21180, "Sesja nie istnieje.");
        // Closing only marks the session, so its invoices still answer status and UPO requests,
        // and closing twice also returns 204.
        ses->second.open = false;
        return {204, "", ""};
    }
    // Unmatched paths and known paths with another method end here, once past the bearer check
    // when they come after it.
    return error(404, 0, "No such endpoint in the simulator: " + req.method + " " + req.path);
}

}  // namespace ksef_sim
