// Which sanitizer the code is built with, as gcc and clang each tell it: gcc defines
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang answers __has_feature.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTLE_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define VANTLE_THREAD_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) && !defined(VANTLE_ADDRESS_SANITIZER)
#define VANTLE_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(VANTLE_THREAD_SANITIZER)
#define VANTLE_THREAD_SANITIZER 1
#endif
