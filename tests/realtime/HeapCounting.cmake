# Heap counting replaces the C allocation functions and operator new/delete in
# a test program and forwards them to the C library's own entry points. That
# works with glibc, whose entry points stay reachable under their __libc_
# names; the replacements are exported so that a module the program loads at
# run time calls them too.
include(CheckCSourceCompiles)
check_c_source_compiles("
#include <stddef.h>
void* __libc_malloc (size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
int main (void) { void* p = __libc_memalign (16, 8); __libc_free (p); return __libc_malloc (0) == 0; }"
    VELORIN_HAS_LIBC_ENTRY_POINTS)

set(VELORIN_HEAP_COUNTER_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(velorin_add_heap_counting target)
    target_sources(${target} PRIVATE "${VELORIN_HEAP_COUNTER_DIR}/HeapCounter.cpp")
    target_include_directories(${target} PRIVATE "${VELORIN_HEAP_COUNTER_DIR}")
    if(VELORIN_HAS_LIBC_ENTRY_POINTS)
        target_compile_definitions(${target} PRIVATE VELORIN_HEAP_COUNTING)
        target_link_options(${target} PRIVATE
            "LINKER:--dynamic-list=${VELORIN_HEAP_COUNTER_DIR}/HeapEntryPoints.list")
    endif()
endfunction()
