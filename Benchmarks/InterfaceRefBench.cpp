// Interface references against the plain shared pointers they are built on.

#include "API/Inc/Support/InterfaceRef.h"

#include <benchmark/benchmark.h>

using namespace zumcore;
using classref::InterfaceRef;

namespace {

// Times two steps on a reference to a small object: copying it, and converting it from one
// interface of the object to another. Each step runs once with InterfaceRef and once with
// std::shared_ptr, all four loops starting from a fresh Object held as IFirst. The object itself
// does no work, so the loops measure little beyond the reference handling.
struct IFirst : classref::Unknown
{
    static constexpr utility::Guid kIID{0x5d1e0c2a, 0x0001, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1};
    virtual int First() const = 0;
};

struct ISecond : classref::Unknown
{
    static constexpr utility::Guid kIID{0x5d1e0c2a, 0x0001, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 2};
    virtual int Second() const = 0;
};

struct IThird : classref::Unknown
{
    static constexpr utility::Guid kIID{0x5d1e0c2a, 0x0001, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 3};
    virtual int Third() const = 0;
};

class Object : public IFirst, public ISecond, public IThird
{
public:
    void* QueryInterface(const utility::Guid& inIID) override
    {
        // RefConvertOurs asks for IThird, so that interface has to stay in this list.
        return classref::AnswerInterfaces<IFirst, ISecond, IThird>(this, inIID);
    }
    int First() const override { return 1; }
    int Second() const override { return 2; }
    int Third() const override { return 3; }
};

void RefCopyOurs(benchmark::State& state)
{
    InterfaceRef<IFirst> source = classref::MakeShared<Object>();
    for (auto _ : state)
    {
        // The copy dies at the end of each iteration, so the figure covers taking a reference and
        // giving it up again.
        InterfaceRef<IFirst> copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void RefCopyBaseline(benchmark::State& state)
{
    std::shared_ptr<IFirst> source = classref::MakeShared<Object>();
    for (auto _ : state)
    {
        std::shared_ptr<IFirst> copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

// Across the same class: from the first interface to the last one it answers.
void RefConvertOurs(benchmark::State& state)
{
    InterfaceRef<IFirst> source = classref::MakeShared<Object>();
    for (auto _ : state)
    {
        InterfaceRef<IThird> converted(source);
        benchmark::DoNotOptimize(converted);
    }
}

void RefConvertBaseline(benchmark::State& state)
{
    std::shared_ptr<IFirst> source = classref::MakeShared<Object>();
    for (auto _ : state)
    {
        // IFirst and IThird are unrelated bases of Object, so this cross-cast needs the run-time
        // type; a failed cast would give an empty pointer.
        std::shared_ptr<IThird> converted = std::dynamic_pointer_cast<IThird>(source);
        benchmark::DoNotOptimize(converted);
    }
}

} // namespace

BENCHMARK(RefCopyOurs)->Name("ref.copy/ours");
BENCHMARK(RefCopyBaseline)->Name("ref.copy/baseline");
BENCHMARK(RefConvertOurs)->Name("ref.convert/ours");
BENCHMARK(RefConvertBaseline)->Name("ref.convert/baseline");
