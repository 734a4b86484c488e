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

export * from './services/group-request-context.ts';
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
