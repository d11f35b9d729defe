// Debug builds check ES's error flag as each of the layer's GL calls returns,
// and stop naming the GL 1.1 call whose ES work failed; release builds check
// nothing (the query stalls the pipeline).
#pragma once

#ifdef VELMORROW_GL_CHECKS
namespace fixedgl {

// On destruction, aborts with `call` when ES has recorded an error.
class CallCheck {
public:
    explicit CallCheck(const char* call) : call_(call) {}
    ~CallCheck();
    CallCheck(const CallCheck&) = delete;
    CallCheck& operator=(const CallCheck&) = delete;

private:
    const char* call_;
};

}  // namespace fixedgl
#define FIXEDGL_CALL(name) const ::fixedgl::CallCheck fixedglCallCheck(name)
#else
#define FIXEDGL_CALL(name) static_cast<void>(0)
#endif
