#include "platform/platform.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool peerIsThisUser(qintptr socket)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

}  // namespace platform
