// The OpenGL ES 1.x family: 100 guest imports carried out by the host's libGLESv1_CM in
// the calling thread's current context. 95 are plain forwards (guest pointers pass as
// they are: a zero-extended guest address is the host address of the same bytes); five
// are written out because a host pointer cannot be handed to the guest.
#include <iterator>
#include <type_traits>

#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "libc/gles/gles_handlers.h"
#include "libc/libc.h"

// The adapter reads host long as one sign-extended guest word: the size and offset
// parameters of glBufferData and glBufferSubData arrive as the guest's signed 32-bit values.
static_assert(std::is_same_v<GLsizeiptr, long> && std::is_same_v<GLintptr, long>);

namespace {

// The host function behind gles_entry_points.*Slot, with its own parameter types, so that
// the adapter can forward to it. A name the host lacks does nothing and answers 0.
template <auto Slot, typename F = std::remove_reference_t<decltype(gles_entry_points.*Slot)>>
struct HostEntry;
// Matching the slot's type against R (*)(A...) recovers the result and parameter types, so no
// signature is written twice. The reference has to be stripped first, because decltype of a member
// reached through .* on an object is an lvalue reference, which this pattern would not match. A
// slot that is not a function pointer finds only the undefined primary template and fails to
// compile.
template <auto Slot, typename R, typename... A>
struct HostEntry<Slot, R (*)(A...)> {
    // A static member has an ordinary function address that is known at compile time, although the
    // host address in the slot is only found at run time.
    static R call(A... args) {
        // The slot is read on each call, not when the handler table is built, since the table is a
        // compile-time constant and the slots are still null at that point.
        const auto fn = gles_entry_points.*Slot;
        // resolve() leaves null in the slot of a name the host lacks, and calling through it would
        // crash. R() also works for void. For glCheckFramebufferStatusOES the 0 differs from
        // GL_FRAMEBUFFER_COMPLETE, so the guest does not take the framebuffer for usable; a
        // missing glGen call leaves the guest's name array unwritten.
        if (!fn)
            return R();
        return fn(args...);
    }
};
// Gives forward the address of call as a template argument, in the same form as a function the
// host library exports.
template <auto Slot>
constexpr auto via = &HostEntry<Slot>::call;

using E = GlesEntryPoints;

// One import: the name the guest links against and the handler that answers it. The names are
// string literals, so the pointers stay valid for the whole process.
struct GlesHandler {
    const char* name;
    HleHandler handler;
};

// Functions exported by libGLESv1_CM are named directly and bound by the linker; an OES or EXT
// call it does not export must go through via, or the link fails. Nothing ties the name in a row
// to its function or slot, so a new row needs both checked by hand. For an extension, its slot
// must also be resolved under the same name in gles_entry_points.cpp.
constexpr GlesHandler gles_handlers[] = {
    {"glActiveTexture", forward<glActiveTexture>},
    {"glBindBuffer", forward<glBindBuffer>},
    {"glBindFramebufferOES", forward<via<&E::bind_framebuffer>>},
    {"glBindTexture", forward<glBindTexture>},
    {"glBlendFunc", forward<glBlendFunc>},
    {"glCheckFramebufferStatusOES", forward<via<&E::check_framebuffer_status>>},
    {"glClear", forward<glClear>},
    {"glClearColor", forward<glClearColor>},
    {"glClientActiveTexture", forward<glClientActiveTexture>},
    {"glColor4f", forward<glColor4f>},
    {"glColorMask", forward<glColorMask>},
    {"glColorPointer", forward<glColorPointer>},
    {"glCompressedTexImage2D", forward<glCompressedTexImage2D>},
    {"glDeleteBuffers", forward<glDeleteBuffers>},
    {"glDeleteFramebuffersOES", forward<via<&E::delete_framebuffers>>},
    {"glDeleteTextures", forward<glDeleteTextures>},
    {"glDepthFunc", forward<glDepthFunc>},
    {"glDisable", forward<glDisable>},
    {"glDisableClientState", forward<glDisableClientState>},
    {"glDrawArrays", forward<glDrawArrays>},
    {"glEnable", forward<glEnable>},
    {"glEnableClientState", forward<glEnableClientState>},
    {"glFramebufferTexture2DOES", forward<via<&E::framebuffer_texture_2d>>},
    {"glGenBuffers", forward<glGenBuffers>},
    {"glGenFramebuffersOES", forward<via<&E::gen_framebuffers>>},
    {"glGenTextures", forward<glGenTextures>},
    {"glGetBooleanv", forward<glGetBooleanv>},
    {"glGetError", forward<glGetError>},
    {"glGetFloatv", forward<glGetFloatv>},
    {"glGetIntegerv", forward<glGetIntegerv>},
    {"glLineWidth", forward<glLineWidth>},
    {"glLoadIdentity", forward<glLoadIdentity>},
    {"glLoadMatrixf", forward<glLoadMatrixf>},
    {"glMatrixMode", forward<glMatrixMode>},
    {"glOrthof", forward<glOrthof>},
    {"glPopMatrix", forward<glPopMatrix>},
    {"glPushMatrix", forward<glPushMatrix>},
    {"glReadPixels", forward<glReadPixels>},
    {"glRotatef", forward<glRotatef>},
    {"glScalef", forward<glScalef>},
    {"glTexCoordPointer", forward<glTexCoordPointer>},
    {"glTexEnvfv", forward<glTexEnvfv>},
    {"glTexEnvi", forward<glTexEnvi>},
    {"glTexImage2D", forward<glTexImage2D>},
    {"glTexParameteri", forward<glTexParameteri>},
    {"glTranslatef", forward<glTranslatef>},
    {"glVertexPointer", forward<glVertexPointer>},
    {"glViewport", forward<glViewport>},
    {"glDrawElements", forward<glDrawElements>},
    {"glTexSubImage2D", forward<glTexSubImage2D>},
    {"glColor4ub", forward<glColor4ub>},
    {"glPixelStorei", forward<glPixelStorei>},
    {"glScissor", forward<glScissor>},
    {"glTexParameterf", forward<glTexParameterf>},
    {"glMultMatrixf", forward<glMultMatrixf>},
    {"glShadeModel", forward<glShadeModel>},
    {"glHint", forward<glHint>},
    {"glFlush", forward<glFlush>},
    {"glFinish", forward<glFinish>},
    {"glDepthMask", forward<glDepthMask>},
    {"glAlphaFunc", forward<glAlphaFunc>},
    {"glNormalPointer", forward<glNormalPointer>},
    {"glTexEnvf", forward<glTexEnvf>},
    {"glDeleteRenderbuffersOES", forward<via<&E::delete_renderbuffers>>},
    {"glBindRenderbufferOES", forward<via<&E::bind_renderbuffer>>},
    {"glRenderbufferStorageOES", forward<via<&E::renderbuffer_storage>>},
    {"glFramebufferRenderbufferOES", forward<via<&E::framebuffer_renderbuffer>>},
    {"glGenRenderbuffersOES", forward<via<&E::gen_renderbuffers>>},
    {"glIsTexture", forward<glIsTexture>},
    {"glDiscardFramebufferEXT", forward<via<&E::discard_framebuffer>>},
    {"glClearDepthf", forward<glClearDepthf>},
    {"glDepthRangef", forward<glDepthRangef>},
    {"glCullFace", forward<glCullFace>},
    {"glFrontFace", forward<glFrontFace>},
    {"glLightfv", forward<glLightfv>},
    {"glMaterialfv", forward<glMaterialfv>},
    {"glNormal3f", forward<glNormal3f>},
    {"glPolygonOffset", forward<glPolygonOffset>},
    {"glStencilFunc", forward<glStencilFunc>},
    {"glStencilOp", forward<glStencilOp>},
    {"glClearStencil", forward<glClearStencil>},
    {"glStencilMask", forward<glStencilMask>},
    {"glBlendFuncSeparateOES", forward<via<&E::blend_func_separate>>},
    {"glTexEnviv", forward<glTexEnviv>},
    {"glMultiTexCoord4f", forward<glMultiTexCoord4f>},
    {"glCopyTexSubImage2D", forward<glCopyTexSubImage2D>},
    {"glPointSize", forward<glPointSize>},
    {"glFrustumf", forward<glFrustumf>},
    {"glColor4x", forward<glColor4x>},
    {"glBufferData", forward<glBufferData>},
    {"glBufferSubData", forward<glBufferSubData>},
    {"glLogicOp", forward<glLogicOp>},
    {"glGetTexEnvfv", forward<glGetTexEnvfv>},
    {"glGetTexEnviv", forward<glGetTexEnviv>},
    {"glGetBufferParameteriv", forward<glGetBufferParameteriv>},
    {"glMapBufferOES", gles_map_buffer},
    {"glUnmapBufferOES", gles_unmap_buffer},
    {"glGetBufferPointervOES", gles_get_buffer_pointer},
    {"glGetString", gles_get_string},
    {"glGetPointerv", gles_get_pointer},
};
// Catches a row lost or added by accident, as 95 forwards and 5 written-out handlers make 100. It
// checks the count only: a repeated name that replaces another still passes.
static_assert(std::size(gles_handlers) == 100);

}  // namespace

// Called to bind the family's names; it needs no EGL display or current context, so it can run
// before the guest has created either.
void hle_register_gles() {
    // Comes before the registrations so that no guest call can find a slot still empty: HostEntry
    // would take that for a name the host lacks and quietly answer 0. A repeated call resolves
    // nothing again, because the lookup runs under call_once.
    gles_resolve_entry_points();
    for (const GlesHandler& h : gles_handlers)
        hle_register(h.name, h.handler);
}
