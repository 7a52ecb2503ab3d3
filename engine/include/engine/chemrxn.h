#pragma once
#include <exception>
#include <string>
#include <vector>

#include "engine/export.h"
#include "engine/precision.h"
#include "engine/rcptr.h"

// Chemical reactions under mass-action kinetics: the parser of one reaction
// side, the reaction record and a numbered reaction set that writes the rate,
// constant, initial-value and derivative equations of each reaction as model
// text.
namespace chemrxn {

// Rate constants and initial values carry the precision of the build's
// results.
typedef result_t real_t;

// Errors of the reaction set; what() returns the message.
class ENGINE_API rxn_error : public std::exception {
public:
    explicit rxn_error(const std::string& msg) : message(msg) {}
    ~rxn_error() override;
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

class ENGINE_API sub_not_found : public std::exception {
public:
    explicit sub_not_found(const std::string& msg) : message(msg) {}
    ~sub_not_found() override;
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

// The counted base of reaction-side expressions.
class ENGINE_API enode : public RCObj {
public:
    ~enode() override;
    virtual std::string str() const = 0;
};

// One term of a side: a stoichiometric coefficient (at least 1) and a
// substance name as written.
struct term {
    int coef;
    std::string name;
};

// A reaction side: its terms in the order written. str() gives 2A+B.
class ENGINE_API side : public enode, public std::vector<term> {
public:
    ~side() override;
    std::string str() const override;
};

// Parses a side such as "2A + B" (also "2 A+B", "2*A+B"). Errors are
// xerr_parse with spans counted from the start of text.
ENGINE_API RCPtr<enode> parse(const std::string& text);

// One reaction. Copies share the sides. Equations can be written only when
// both sides are parsed sides; otherwise the writers raise rxn_error.
struct ENGINE_API rxn {
    int number = 0;
    RCPtr<enode> left;
    RCPtr<enode> right;
    real_t kf = 0;
    real_t kr = 0;

    // One line each, without a line end.
    std::string getRateEqn() const;  // RXN1 = K1f*A^2*B - K1r*C
    std::string getKfEqn() const;    // K1f = 0.5
    std::string getKrEqn() const;    // K1r = 0.1
};

// A numbered reaction set and the generator of its equation text.
class ENGINE_API generator {
public:
    virtual ~generator();

    // Raises rxn_error when the number is taken.
    virtual void add(const rxn& r) = 0;
    virtual bool exists(int number) const = 0;
    // The stored reaction, which the caller may change; rxn_error when missing.
    virtual rxn& get(int number) = 0;
    virtual void remove(int number) = 0;
    // 1 for an empty set, else the highest number plus 1.
    virtual int nextId() const = 0;
    // Every substance of the reactions, in case-insensitive alphabetical order.
    virtual std::vector<std::string> substances() = 0;
    // sub_not_found for a name that occurs in no reaction (any letter case).
    virtual real_t getInit(const std::string& substance) = 0;
    virtual void setInit(const std::string& substance, real_t value) = 0;
    // The INIT and d/dt lines of the substances whose first reaction is
    // number, each line preceded by prefix when it is not null.
    virtual std::string getInitEqns(int number, const char* prefix) = 0;
    virtual std::string getDiffEqns(int number, const char* prefix) = 0;

    // A new, empty set, owned by the caller.
    static generator* create();

    // The whole equation text of one reaction, headed by a comment line.
    std::string generate(int number);
};

}  // namespace chemrxn
