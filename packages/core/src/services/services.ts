import { isOverseas, getAppBuildConfig } from '../env/app-config.ts';
import {
  getCurrentEnvironment,
  resolveApiBaseUrl,
  resolveWsUrl,
  subscribeEnvironmentChange,
} from '../env/environment.ts';
import { AuthController } from '../auth/auth-controller.ts';
import { createAuthApi } from '../auth/auth-api.ts';
import { createAuthStore, type AuthStore } from '../auth/auth-store.ts';
import { createSessionStore } from '../auth/session-store.ts';
import { getBaseQuery } from '../http/common-query.ts';
import { reportRequestFailure } from '../http/failure-telemetry.ts';
import { createHttpClient } from '../http/http-client.ts';
import type { HttpClient, HttpMethod, RequestOptions, Transport } from '../http/http-types.ts';
import { AGENT_HEADERS, needsAgentHeaders } from '../http/request-headers.ts';
import { createAgentReplyTracker } from '../agent/agent-reply-tracker.ts';
import { createInterpretPendingStore, type InterpretPendingStore } from '../agent/interpret-pending-store.ts';
import { highestCachedSeq } from '../im/cache/display-messages.ts';
import {
  agentActivityEventSchema,
  createAgentActivityStore,
  WS_EVENT_AGENT_ACTIVITY_UPDATED,
  type AgentActivityStore,
} from '../agent/agent-activity-store.ts';
import { createAgentTypingStore, type AgentTypingStore } from '../agent/agent-typing-store.ts';
import { getLocale, getDisplayLocaleAccountId, isDisplayLocaleEnabled } from '../i18n/active-locale.ts';
import {
  callDisplayLocaleUpdate,
  configureDisplayLocaleWriteback,
  createDisplayLocaleWriteback,
} from '../i18n/display-locale-writeback.ts';
import { createFreshLaunchSettings, type FetchFreshLaunchSettings } from '../launch/fresh-launch-settings.ts';
import { createLaunchStore, type LaunchStore } from '../launch/launch-store.ts';
import { isNetworkConnected } from '../network/network-status.ts';
import { createAppRealtimeManager } from '../realtime/app-client.ts';
import type { RealtimeClock } from '../realtime/clock.ts';
import {
  connectRealtimeDispatcher,
  createRealtimeDispatcher,
  type RealtimeDispatcher,
} from '../realtime/dispatcher.ts';
import type { RealtimeManager } from '../realtime/manager.ts';
import type { RealtimeSocketFactory } from '../realtime/socket.ts';
import type { ShellFacilities } from '../shell/shell-facilities.ts';
import { configureAppStorage } from '../storage/app-storage.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { createStoreRegistry, type StoreRegistry } from '../stores/store-registry.ts';
import { createTelemetry, type Telemetry } from '../telemetry/track.ts';
import { configureNaiveTimestampOffset } from '../time/server-timestamp.ts';
import { createGroupRequestContext, type GroupRequestContext } from '../islands/group-request-context.ts';
import { seedIslandCapabilities } from '../islands/island-checks.ts';
import { createMessagingServices, type MessagingServices } from '../im/messaging-services.ts';
import { t } from '../i18n/translate.ts';
import { systemClock } from '../realtime/clock.ts';
import { createCanvasCodec } from '../media/canvas-codec.ts';
import type { ImageCodec } from '../media/image-codec.ts';
import { createImageUploader, type ImageUploader } from '../media/image-upload.ts';
import { readAnimatedImageUploadBudget } from '../media/image-prepare.ts';
import {
  createMessageImageUpload,
  createMessageVideoUpload,
  createMessageVoiceUpload,
  type MessageImageUpload,
  type MessageVideoUpload,
} from '../media/message-media-upload.ts';
import { generateVideoThumbnail } from '../media/video-frames.ts';
import { pageStorageFetch, type StorageFetch } from '../media/signed-upload.ts';
import { createUploadApi, type UploadApi } from '../media/upload-api.ts';
import type { PendingFileStore } from '../im/chat/pending-files.ts';
import type { QuickBarController } from '../quick-bar/quick-bar-controller.ts';
import { createQuickBarService } from '../quick-bar/quick-bar-service.ts';
import {
  createMiniAppCatalog,
  listMiniApps,
  miniAppPinsChangedSchema,
  type MiniAppCatalog,
} from '../quick-bar/mini-app-catalog.ts';

export interface CoreServicesOptions {
  /** The one key-value storage of the page; every failure reads as absent data. */
  storage: KeyValueStorage;
  /**
   * Where the session record lives when not in `storage` (the shell's secure storage); may still be being looked
   * up, in which case null means `storage` too.
   */
  sessionStorage?: KeyValueStorage | Promise<KeyValueStorage | null> | null;
  transport: Transport;
  shell: ShellFacilities;
  telemetry?: Telemetry;
  realtime?: { socketFactory?: RealtimeSocketFactory; clock?: RealtimeClock };
  /** Where dropped realtime payloads and failing resets are reported. */
  log?: (message: string, detail: unknown) => void;
  /** The group request context (a fresh one unless given). */
  groupRequestContext?: GroupRequestContext;
  /** Image decoding and encoding for uploads (the page's canvas unless given). */
  imageCodec?: ImageCodec;
  /** The object storage POST of signed uploads (the page's fetch, without credentials, unless given). */
  storageFetch?: StorageFetch;
  /** A video's first frame as a JPEG (the page's video element unless given). */
  videoThumbnail?: (file: Blob) => Promise<Blob | null>;
  /** The page's indexed store for recordings not uploaded yet. */
  pendingFiles?: PendingFileStore;
}

/** Uploads of a chat message's media, before the message is sent. */
export interface MessageMediaUploads {
  uploadImage: MessageImageUpload;
  uploadVideo: MessageVideoUpload;
}

/**
 * The services of one page, created once by the composition root (tests create their own over fakes). Nothing
 * in here is reached through a module-level getter: whoever needs a service is handed it.
 */
export interface CoreServices {
  storage: KeyValueStorage;
  httpClient: HttpClient;
  /** Owns the session: logins, token refresh, sign-out. */
  authController: AuthController;
  /** `useAuthStore`: the screens' read-only view of the session, with the start-up restore. */
  auth: AuthStore;
  launch: LaunchStore;
  /** The shared fresh launch-settings request of the current owner. */
  fetchFreshLaunchSettings: FetchFreshLaunchSettings;
  realtime: RealtimeManager;
  /** Realtime events by name, with their payload schemas; fed by `realtime`. */
  events: RealtimeDispatcher;
  telemetry: Telemetry;
  shell: ShellFacilities;
  /** Every store holding one account's data; all reset when the account changes. */
  stores: StoreRegistry;
  currentUserNo(): string | null;
  /** API base URL, "|", the signed-in user number (or ""): answers of another context are dropped. */
  currentContextKey(): string;
  /** Connects the dispatcher to the realtime manager; returns the disconnect. */
  connectRealtimeEvents(): () => void;
  /** Learns group generations from answers and gives the `X-Lurq-Group-Context` of writes. */
  groupContext: GroupRequestContext;
  /** The upload signature call (`uploadApi`). */
  uploadApi: UploadApi;
  /** `uploadMessageImage` and `uploadMessageVideo`, for the composer. */
  messageMedia: MessageMediaUploads;
  /** `uploadImageFile`: prepares a picture (location stripped, within the pixel budget) and uploads it. */
  imageUploader: ImageUploader;
  /** Islands, messages, conversations, sending: the messaging core (see `im/README.md`). */
  messaging: MessagingServices;
  /** `useAgentTypingStore`: the agent's "reading" and "typing" hints per conversation. */
  agentTyping: AgentTypingStore;
  /** `useAgentActivityStore`: the live activity of the agent's runs in focused chats. */
  agentActivity: AgentActivityStore;
  /** `useInterpretPendingStore`: a fortune or card reading the agent is interpreting. */
  agentInterpret: InterpretPendingStore;
  /** The personal quick bar of the signed-in account (one writer for all chats). */
  quickBar: QuickBarController;
  /** The mini apps of each island (named on the quick bar; the desktop opens none of them). */
  miniAppCatalog: MiniAppCatalog;
}

export function createCoreServices(options: CoreServicesOptions): CoreServices {
  const log = options.log ?? ((message: string, detail: unknown) => console.warn(message, detail));
  const telemetry = options.telemetry ?? createTelemetry();
  const { storage, shell } = options;
  configureNaiveTimestampOffset(isOverseas() ? 'Z' : '+08:00');
  // Page-wide device settings (environment, developer access, display language) read the same storage.
  configureAppStorage(storage);

  const groupContext = options.groupRequestContext ?? createGroupRequestContext();
  let controller: AuthController | null = null;
  const currentUserNo = () => controller?.getSession()?.userNo ?? null;
  const currentContextKey = () => `${resolveApiBaseUrl()}|${currentUserNo() ?? ''}`;

  const prepareRequest = (method: HttpMethod, path: string, request: RequestOptions): RequestOptions => {
    const contextKey = currentContextKey();
    const headers: Record<string, string> = {};
    if (method !== 'GET') {
      const group = groupContext.headerFor(contextKey, path, request.body, request.query);
      if (group) headers['X-Lurq-Group-Context'] = group;
    }
    if (needsAgentHeaders(path)) Object.assign(headers, AGENT_HEADERS);
    Object.assign(headers, request.headers);
    const callerCheck = request.isContextCurrent;
    return {
      ...request,
      headers,
      isContextCurrent: () => currentContextKey() === contextKey && (!callerCheck || callerCheck()),
    };
  };

  const stores = createStoreRegistry(log);
  let auth: AuthStore | null = null;

  const httpClient = createHttpClient({
    baseUrl: resolveApiBaseUrl,
    getContext: () => ({
      accessToken: controller?.getSession()?.accessToken ?? null,
      locale: isDisplayLocaleEnabled() ? getLocale() : null,
    }),
    fetchImpl: options.transport,
    getBaseQuery,
    prepareRequest,
    refreshAuth: () => controller?.refreshSession() ?? Promise.resolve(null),
    // A 401 that a refresh could not cure ends the session, once.
    onAuthError: () => {
      if (auth && auth.store.getState().status !== 'anon') void controller?.signOut();
    },
    onResponse: (_path, data) => groupContext.observe(currentContextKey(), currentUserNo(), data),
    onRequestSettled: (record) => reportRequestFailure(telemetry, record),
  });

  configureDisplayLocaleWriteback(
    createDisplayLocaleWriteback({
      currentAccountId: getDisplayLocaleAccountId,
      send: (mode, accountId) =>
        callDisplayLocaleUpdate(httpClient, mode, () => getDisplayLocaleAccountId() === accountId),
    }),
  );

  controller = new AuthController(
    createAuthApi(httpClient),
    createSessionStore(
      Promise.resolve(options.sessionStorage).then(
        (found) => found ?? storage,
        () => storage,
      ),
      storage,
    ),
  );
  const authController = controller;
  auth = createAuthStore({
    controller: authController,
    telemetry,
    onAccountChange: () => stores.resetAll(),
    log,
  });

  const fetchFreshLaunchSettings = createFreshLaunchSettings({ httpClient, currentUserNo });
  const launch = createLaunchStore({ httpClient, storage, fetchFreshLaunchSettings });

  const realtime = createAppRealtimeManager({
    wsBaseUrl: resolveWsUrl,
    appVersion: getAppBuildConfig().version,
    getAccessToken: () => authController.getSession()?.accessToken ?? null,
    isDesktopShell: shell.isDesktopShell(),
    isNetworkConnected,
    track: (name, props) => void telemetry.safeTrack(name, props),
    socketFactory: options.realtime?.socketFactory,
    clock: options.realtime?.clock,
  });
  const events = createRealtimeDispatcher(log);

  const uploadApi = createUploadApi(httpClient);
  const launchSettings = () => launch.getState().result?.settings ?? null;
  const storageFetch = options.storageFetch ?? pageStorageFetch;
  const imageUploader = createImageUploader({
    api: uploadApi,
    codec: options.imageCodec ?? createCanvasCodec(),
    post: storageFetch,
    animatedBudget: () => readAnimatedImageUploadBudget(launchSettings()),
  });
  const uploadImage = createMessageImageUpload(imageUploader);
  const messageMedia: MessageMediaUploads = {
    uploadImage,
    uploadVideo: createMessageVideoUpload({
      api: uploadApi,
      post: storageFetch,
      generateThumbnail: options.videoThumbnail ?? ((file) => generateVideoThumbnail(file)),
      uploadThumbnail: (file, fileName, conversationId, signal) =>
        uploadImage(file, fileName, conversationId, { mimeType: 'image/jpeg', ...(signal ? { signal } : {}) }),
      setTimeout: (callback, ms) => setTimeout(callback, ms),
      clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    }),
  };
  const agentTyping = createAgentTypingStore(options.realtime?.clock ?? systemClock);
  const agentActivity = createAgentActivityStore(options.realtime?.clock ?? systemClock);
  const agentInterpret = createInterpretPendingStore(options.realtime?.clock ?? systemClock, (id) =>
    highestCachedSeq(messaging.cache.getState().byConversation[id]),
  );
  const agentReplies = createAgentReplyTracker({
    typing: agentTyping,
    interpret: agentInterpret,
    typingEventsSuppressed: (id) => agentActivity.getState().entries[id]?.suppressLegacy === true,
    onSend: (id) => agentActivity.getState().allowLegacy(id),
    cache: () => messaging.cache.getState(),
    agentReady: (id) => {
      const island = messaging.conversations
        .getState()
        .groups.find((g) => g.conversationId === id || g.directAi?.conversationId === id);
      const availability = island?.collaborationGroup?.aiAvailability;
      return !availability || availability === 'READY';
    },
  });
  const messaging = createMessagingServices({
    http: httpClient,
    context: { getUserNo: currentUserNo, getApiBaseUrl: resolveApiBaseUrl },
    storage,
    clock: options.realtime?.clock ?? systemClock,
    realtime,
    translate: (key, values) => t(key, values),
    getLaunch: () => ({ settings: launchSettings(), fresh: launch.getState().fresh }),
    captureGroupContext: (conversationId) =>
      groupContext.headerFor(
        currentContextKey(),
        `/api/im/conversations/${encodeURIComponent(conversationId)}/`,
        undefined,
        undefined,
      ),
    platformVersion: getAppBuildConfig().version,
    isOnline: () => isNetworkConnected() !== false,
    uploadImage,
    uploadVoice: createMessageVoiceUpload(uploadApi, storageFetch),
    ...(options.pendingFiles ? { pendingFiles: options.pendingFiles } : {}),
    sessionGroupConversationIds: () =>
      (auth?.store.getState().session?.spaces ?? []).flatMap((space) =>
        space.group ? [space.group.conversationId] : [],
      ),
    refreshSessionSpaces: () => auth?.refreshSpaces() ?? Promise.resolve(false),
    agent: agentReplies,
    agentChat: { onNewMessages: agentReplies.settleAgentReply, onAgentEvent: agentReplies.onAgentEvent },
  });
  // Reset in this order when the account changes; the next account's capabilities are seeded from its sign-in.
  stores.register('islands', messaging.islands);
  stores.register('conversations', messaging.conversations);
  stores.register('messaging', { reset: () => messaging.reset() });
  stores.register('agentTyping', {
    reset: () => {
      agentReplies.reset();
      agentTyping.getState().reset();
      agentActivity.getState().reset();
      agentInterpret.getState().reset();
    },
  });
  events.on(WS_EVENT_AGENT_ACTIVITY_UPDATED, agentActivityEventSchema, (event) => {
    if (agentActivity.getState().receive(event) && event.kind === 'start')
      agentTyping.getState().clearTyping(event.conversationId);
  });
  realtime.subscribeStatus((status) => {
    if (status !== 'ready' && status !== 'stale') agentActivity.getState().clear();
  });
  let seededFor: string | null = null;
  auth.store.subscribe(({ status, session }) => {
    const userNo = status === 'authed' ? (session?.userNo ?? null) : null;
    if (userNo === seededFor) return;
    seededFor = userNo;
    if (session && userNo) seedIslandCapabilities(messaging.islands, session.spaces);
  });

  const quickBar = createQuickBarService({
    httpClient,
    storage,
    currentUserNo,
    currentEnvironment: getCurrentEnvironment,
    launchSettings,
    track: (name, props) => void telemetry.safeTrack(name, props),
    changes: [
      (listener) => auth.store.subscribe(listener),
      (listener) => launch.subscribe(listener),
      subscribeEnvironmentChange,
    ],
  });

  const miniAppCatalog = createMiniAppCatalog({ load: (scope) => listMiniApps(httpClient, scope), now: Date.now });
  let catalogUser: string | null = null;
  auth.store.subscribe(() => {
    if (currentUserNo() === catalogUser) return;
    catalogUser = currentUserNo();
    miniAppCatalog.invalidate();
  });
  events.on('mini_app.pins.changed', miniAppPinsChangedSchema, ({ conversationId }) =>
    miniAppCatalog.invalidate({ conversationId }),
  );

  return {
    storage,
    httpClient,
    authController,
    auth,
    launch,
    fetchFreshLaunchSettings,
    realtime,
    events,
    telemetry,
    shell,
    stores,
    currentUserNo,
    currentContextKey,
    connectRealtimeEvents: () => connectRealtimeDispatcher(realtime, events),
    groupContext,
    uploadApi,
    messageMedia,
    imageUploader,
    messaging,
    agentTyping,
    agentActivity,
    agentInterpret,
    quickBar,
    miniAppCatalog,
  };
}

/** The group header value for writes to a conversation, taken now for a request made later. */
export function captureGroupWriteContext(services: CoreServices, conversationId: string): string | null {
  const path = `/api/im/conversations/${encodeURIComponent(conversationId)}/`;
  return services.groupContext.headerFor(services.currentContextKey(), path, undefined, undefined);
}

/** Hands response data that arrived outside the shared client (realtime events) to the group context. */
export function observeGroupResources(services: CoreServices, data: unknown): void {
  services.groupContext.observe(services.currentContextKey(), services.currentUserNo(), data);
}
