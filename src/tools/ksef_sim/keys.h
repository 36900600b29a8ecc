#pragma once
// The simulator's own RSA key pair and a self-signed certificate for it, made at start-up: it
// stands in for the ministry's public key certificate.

#include <string>

namespace ksef_sim {

struct KeyPair {
    std::string private_pem;
    std::string certificate_der;
};

KeyPair make_key_pair();

}  // namespace ksef_sim
