import { createCoreServices, createCoreStores, type CoreServicesOptions, type ResettableStore } from '@lurq/core';
import type { AppServices } from '../feature-api/app-services';
import type { FeatureManifest, FeatureRoute, FeatureStoresDefinition } from '../feature-api/feature-manifest';
import type { RouteFile } from '../route-table';
import { createFeatureRegistry } from './feature-registry';

export interface AppCompositionOptions extends CoreServicesOptions {
  features: readonly FeatureManifest[];
  /** Screens the app itself owns (main tabs, outside pages, not-found). */
  appRoutes: ReadonlyMap<RouteFile, FeatureRoute>;
}

/**
 * The composition root: the core services, the shared stores and every feature, created once per page (tests
 * create their own over fakes). Feature stores are registered for the account-change reset and realtime handlers
 * join the dispatcher here, so nothing wires itself at import time.
 */
export function createAppComposition(options: AppCompositionOptions): AppServices {
  const core = createCoreServices(options);
  const stores = createCoreStores(core);
  const features = createFeatureRegistry(options.features, options.appRoutes);
  const context = { core, stores };

  const featureStores = new Map<FeatureStoresDefinition, Map<string, ResettableStore>>();
  for (const definition of features.storeDefinitions) {
    const instances = new Map<string, ResettableStore>();
    for (const [name, create] of Object.entries(definition.factories)) {
      instances.set(name, core.stores.register(`${definition.feature}.${name}`, create(context)));
    }
    featureStores.set(definition, instances);
  }

  for (const handler of features.realtime) {
    core.events.on(handler.event, handler.schema, (payload) => handler.handle(payload, context));
  }
  core.connectRealtimeEvents();

  return {
    ...context,
    features,
    featureStore(definition, name) {
      const store = featureStores.get(definition)?.get(name);
      if (!store) throw new Error(`no store "${name}" in the feature "${definition.feature}"`);
      return store;
    },
  };
}
