#include "platform/services/types.h"

#include <charconv>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/local_notifications.h"

namespace bb {

namespace {

bool ParseId(const std::string& text, int& id) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  return ec == std::errc() && end == text.data() + text.size();
}

// "scheduled 2026-12-24 17:00:00 every 3 days", "delivered 2026-12-23 17:00:00 once", "unknown".
std::string DescribeEntry(LocalNotifications& service, int id) {
  const ScheduledNotification* entry = service.schedule().Find(id);
  if (!entry) return ToString(NotificationStatus::Unknown);
  const DateTime now = service.Now();
  return ToString(StatusAt(*entry, now)) + " " + NextFireTime(*entry, now).ToString() + " " +
         DescribeRepeat(entry->notification.repeatIntervalSeconds);
}

}  // namespace

void RegisterServicesTypes(TypeRegistry& r) {
  // The user taps notification ID: the app opens through it (the player's --notification runs
  // this before the first frame).
  r.Command(
      "notification-open",
      [](Engine& engine, const std::vector<std::string>& args, std::string& error) {
        int id = 0;
        if (args.empty() || args.size() > 3 || !ParseId(args[0], id)) {
          error = "notification-open takes a whole-number id and optionally a title and a text";
          return false;
        }
        NotificationIntent intent{id, args.size() > 1 ? args[1] : "", args.size() > 2 ? args[2] : ""};
        LocalNotifications::Of(engine).OpenThrough(intent);
        Log::Info("Opened through notification {0}: \"{1}\" \"{2}\"", id, intent.title, intent.text);
        return true;
      },
      "notification-open ID \"TITLE\" \"TEXT\"");

  // `notification ID`: that entry's status, next fire time and repeat; `notification` alone: the
  // ids in the schedule ("0,1,2", "none"); `notification opened`: the id the app was last opened
  // through ("none").
  r.Probe("notification", [](Engine& engine, const std::string& argument) -> std::string {
    LocalNotifications& service = LocalNotifications::Of(engine);
    if (argument.empty()) {
      std::string ids;
      for (const auto& [id, entry] : service.schedule().entries()) ids += (ids.empty() ? "" : ",") + std::to_string(id);
      return ids.empty() ? "none" : ids;
    }
    if (argument == "opened") {
      const auto intent = service.GetLastNotificationIntent();
      return intent ? std::to_string(intent->id) : "none";
    }
    int id = 0;
    if (!ParseId(argument, id)) return "not a notification id: " + argument;
    return DescribeEntry(service, id);
  });
}

}  // namespace bb
