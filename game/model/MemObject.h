#pragma once

#include <boost/noncopyable.hpp>

namespace App {

// The base of every object whose lifetime a runtime owns; the runtime deletes
// it through this base.
class MemObject : private boost::noncopyable {
public:
    virtual ~MemObject();
};

}  // namespace App
