#!/usr/bin/env python3
"""A freedesktop notification server for the tests, on the session bus.

Writes one JSON line per Notify call to the file given as the first argument and emits ActionInvoked when a
test calls org.lurq.Test.InvokeAction(id, action). A second argument "markup" makes it announce body markup.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.Notifications'
PATH = '/org/freedesktop/Notifications'
MARKUP = len(sys.argv) > 2 and sys.argv[2] == 'markup'


class Server(dbus.service.Object):
    def __init__(self, bus, record_path):
        super().__init__(bus, PATH)
        self.record_path = record_path
        self.next_id = 1

    @dbus.service.method(NAME, in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        notification_id = self.next_id
        self.next_id += 1
        with open(self.record_path, 'a', encoding='utf-8') as record:
            record.write(json.dumps({'id': notification_id, 'app_name': str(app_name), 'summary': str(summary),
                                     'body': str(body), 'actions': [str(a) for a in actions],
                                     'desktop_entry': str(hints.get('desktop-entry', '')),
                                     'timeout': int(timeout)}) + '\n')
        return notification_id

    @dbus.service.method(NAME, in_signature='', out_signature='as')
    def GetCapabilities(self):
        return ['actions', 'body'] + (['body-markup'] if MARKUP else [])

    @dbus.service.method(NAME, in_signature='', out_signature='ssss')
    def GetServerInformation(self):
        return ('lurq-test-notifications', 'lurq', '1', '1.2')

    @dbus.service.method(NAME, in_signature='u', out_signature='')
    def CloseNotification(self, notification_id):
        self.NotificationClosed(notification_id, 3)

    @dbus.service.signal(NAME, signature='us')
    def ActionInvoked(self, notification_id, action_key):
        pass

    @dbus.service.signal(NAME, signature='uu')
    def NotificationClosed(self, notification_id, reason):
        pass

    @dbus.service.method('org.lurq.Test', in_signature='us', out_signature='')
    def InvokeAction(self, notification_id, action_key):
        self.ActionInvoked(notification_id, action_key)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    server = Server(bus, sys.argv[1])
    GLib.MainLoop().run()


if __name__ == '__main__':
    main()
