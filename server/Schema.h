// The schema of the service and its migrations, the same SQL for both engines
// (server/README.md, "Schema"). Each migration runs once, in a transaction of its
// own, and is recorded in schema_migrations; a database newer than this server is
// refused rather than written to.
#pragma once

#include "Database.h"

namespace server {

// The newest migration this server knows.
int schemaVersion();
// Brings the database up to schemaVersion(); throws what went wrong.
void migrate(Database& db);

}  // namespace server
