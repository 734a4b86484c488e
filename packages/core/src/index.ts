export * from './errors/api-response-error.ts';
export * from './errors/validation-error.ts';
export * from './errors/context-changed-error.ts';

export * from './storage/key-value-storage.ts';
export * from './storage/storage-keys.ts';
export * from './storage/app-storage.ts';

export * from './time/server-timestamp.ts';
export * from './telemetry/track.ts';

export * from './env/app-config.ts';
export * from './env/device-locale.ts';
export * from './env/environment.ts';
export * from './env/debug-access.ts';
export * from './env/network-simulation.ts';

export * from './http/http-types.ts';
export * from './http/request-url.ts';
export * from './http/request-headers.ts';
export * from './http/envelope.ts';
export * from './http/http-client.ts';
export * from './http/common-query.ts';
export * from './http/fetch-transport.ts';
export * from './http/failure-telemetry.ts';

export * from './i18n/locales.ts';
export * from './i18n/translate.ts';
export * from './i18n/text-keys.ts';
export * from './i18n/active-locale.ts';
export * from './i18n/display-locale-store.ts';
export * from './i18n/display-locale-writeback.ts';

export * from './auth/session.ts';
export * from './auth/session-store.ts';
export * from './auth/auth-api.ts';
export * from './auth/auth-controller.ts';
export * from './auth/space-capability-merge.ts';
export * from './auth/auth-store.ts';

export * from './services/services.ts';
export * from './stores/store-registry.ts';
export * from './stores/core-stores.ts';
export * from './layout/split-pane-store.ts';

export * from './launch/launch-api.ts';
export * from './launch/launch-settings.ts';
export * from './launch/fresh-launch-settings.ts';
export * from './launch/launch-store.ts';

export * from './account/account-api.ts';
export * from './account/credential-change.ts';

export * from './profile/profile-api.ts';
export * from './profile/profile-store.ts';

export * from './realtime/index.ts';
export * from './network/network-status.ts';
export * from './network/reachability-probe.ts';
export * from './shell/index.ts';
export * from './legal/legal-links.ts';
export * from './media/media-url.ts';

export * from './emoji/reaction-options.ts';
export * from './emoji/inline-emoji.ts';
export * from './emoji/reaction-catalog-store.ts';

export * from './rich-text/normalize-url.ts';
export * from './rich-text/find-links.ts';
export * from './rich-text/mentions.ts';
export * from './rich-text/rich-spans.ts';
export * from './rich-text/trusted-host.ts';
export * from './rich-text/link-opener.ts';
export * from './rich-text/rich-text-api.ts';
export * from './rich-text/link-preview.ts';
export * from './rich-text/markdown/markdown-nodes.ts';
export * from './rich-text/markdown/parse-markdown.ts';
export * from './rich-text/markdown/table-layout.ts';
export * from './rich-text/markdown/text-bar-chart.ts';

export * from './reactions/recent-reactions.ts';
export * from './reactions/recent-reactions-store.ts';
export * from './reactions/message-reactions.ts';
export * from './reactions/reaction-changer.ts';

export * from './message-actions/recall-window.ts';
export * from './message-actions/message-actions.ts';
export * from './message-actions/menu-position.ts';

export * from './share-capture/share-entry.ts';
export * from './share-capture/share-cards.ts';
export * from './share-capture/share-capture.ts';

export * from './islands/group-request-context.ts';
export * from './islands/island-capabilities.ts';
export * from './islands/island-checks.ts';
export * from './islands/island-errors.ts';
export * from './islands/island-list-store.ts';
export * from './islands/island-ownership.ts';
export * from './islands/island-summary.ts';
export * from './islands/notification-settings.ts';
export * from './im/client-ids.ts';
export * from './im/endpoint-registry.ts';
export * from './im/im-api.ts';
export * from './im/message-text.ts';
export * from './im/message-time.ts';
export * from './im/messaging-context.ts';
export * from './im/messaging-services.ts';
export * from './im/send-bodies.ts';
export * from './im/send-timeout.ts';
export * from './im/start-messaging.ts';
export * from './im/cache/cache-types.ts';
export * from './im/cache/conversation-access.ts';
export * from './im/cache/display-messages.ts';
export * from './im/cache/exact-refetch.ts';
export * from './im/cache/images.ts';
export * from './im/cache/island-message-changes.ts';
export * from './im/cache/merge.ts';
export * from './im/cache/message-cache-store.ts';
export * from './im/cache/participants.ts';
export * from './im/cache/pending-media.ts';
export * from './im/cache/persistent-map.ts';
export * from './im/cache/projection.ts';
export * from './im/cache/reconcile.ts';
export * from './im/cache/trim.ts';
export * from './im/conversations/conversation-order.ts';
export * from './im/conversations/conversations-store.ts';
export * from './im/conversations/unread-actions.ts';
export * from './im/chat/chat-actions.ts';
export * from './im/chat/chat-backoff.ts';
export * from './im/chat/chat-deps.ts';
export * from './im/chat/chat-history.ts';
export * from './im/chat/chat-session.ts';
export * from './im/chat/jump-intent.ts';
export * from './im/chat/outbox.ts';
export * from './im/chat/pending-sends-store.ts';
export * from './im/chat/quit-flush.ts';
export * from './im/chat/recalled-drafts.ts';
export * from './im/chat/send-context.ts';
export * from './im/chat/send-core.ts';
export * from './im/chat/send-engine.ts';
export * from './im/chat/send-errors.ts';
export * from './im/chat/unread-anchor.ts';
export * from './im/realtime/conversation-events.ts';
export * from './im/realtime/messaging-lifecycle.ts';
export * from './im/realtime/outbox-routing.ts';
export * from './im/realtime/prefetch.ts';
export * from './im/realtime/warm-pull.ts';
export * from './media/bytes.ts';
export * from './media/canvas-codec.ts';
export * from './media/exif-read.ts';
export * from './media/image-codec.ts';
export * from './media/image-formats.ts';
export * from './media/image-prepare.ts';
export * from './media/image-upload-error.ts';
export * from './media/image-upload.ts';
export * from './media/jpeg-segments.ts';
export * from './media/message-media-upload.ts';
export * from './media/metadata-strip.ts';
export * from './media/signed-upload.ts';
export * from './media/tiff.ts';
export * from './media/upload-api.ts';
export * from './media/upload-queue.ts';
export * from './im/cache/chat-image-source.ts';
export * from './im/chat/message-folding.ts';
export * from './media/media-platform.ts';
export * from './costume/costume-catalogue.ts';
export * from './costume/costume-value.ts';
export * from './costume/costume-presets.ts';
export * from './costume/costume-local-store.ts';
export * from './islands/island-profile-api.ts';
export * from './avatar/pixel-avatar.ts';
export * from './avatar/avatar-value.ts';
export * from './avatar/avatar-frame.ts';
export * from './avatar/group-avatar-layout.ts';
export * from './avatar/avatar-crop.ts';
export * from './avatar/avatar-transfer.ts';
